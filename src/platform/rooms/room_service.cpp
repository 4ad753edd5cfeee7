/*
 * Keeps a game client's side of the room protocol: one ENet connection, the current room's members
 * and the networked objects in it. ConnectUsingSettings() only starts the connection; Service()
 * must then be called regularly, as it sends the hello, passes messages to Receive(), moves remote
 * objects and sends the poses of own ones. Requests such as JoinRandomRoom() return at once, and
 * their outcome comes later through the RoomCallbacks hooks, from within Service(). The room's
 * state is filled by the Joined message and emptied by ForgetRoom().
 */
#include "platform/rooms/room_service.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/rooms/detail/enet_support.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/rooms/nick_name.hpp"
#include "platform/rooms/pose_buffer.hpp"
#include "platform/rooms/view_ids.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/scene/transform.hpp"

namespace gridline {

namespace {

using Clock = std::chrono::steady_clock;

struct View {
  ObjectRef object;
  int owner = 0;
  bool mine = false;
  PoseBuffer poses;   // remote views
  // Updated only when a pose is sent, so the velocity covers the whole gap between two sends and
  // not one frame.
  Vec3 lastPosition;  // own views: the pose last sent, for the velocity
  // Negative until the first send, which therefore carries no velocity.
  double lastTime = -1;
};

}  // namespace

struct RoomService::Impl {
  Log* log = nullptr;
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  Clock::time_point started = Clock::now();
  // Set by Welcome, not by ENet's connect event; until then Send() refuses everything.
  bool greeted = false;
  bool leaving = false;  // a disconnect was asked for
  std::string room;
  int actor = 0;
  int master = 0;
  int maxPlayers = 0;
  std::map<int, std::string> members;  // actor → nick
  std::vector<RoomCallbacks*> targets;
  std::map<std::uint32_t, View> views;
  // The next id for an own object; Joined sets it to the start of this actor's range.
  std::uint32_t nextView = 0;
  std::unordered_map<int, double> clockOffset;  // per owner: our clock minus theirs, smallest seen
  double lastSend = -1;
  RoomClientStats stats;

  double Now() const { return std::chrono::duration<double>(Clock::now() - started).count(); }

  ~Impl() { Close(); }

  // May be called twice, as both pointers are cleared. The disconnect event path clears peer
  // beforehand, so no second goodbye is sent.
  void Close() {
    if (peer) enet_peer_disconnect_now(peer, 0);
    if (host) enet_host_destroy(host);
    host = nullptr;
    peer = nullptr;
  }

  template <class Fn>
  void Each(Fn&& fn) {
    // A listener may add or remove listeners from inside its hook.
    const std::vector<RoomCallbacks*> now = targets;
    for (RoomCallbacks* t : now) {
      // Looks each listener up again, so one that an earlier hook removed, and perhaps deleted, is
      // not called. One added during the round waits for the next notification.
      if (std::find(targets.begin(), targets.end(), t) != targets.end()) fn(*t);
    }
  }

  template <class M>
  bool Send(const M& message) {
    return peer && greeted && SendBytes(peer, kReliableChannel, wire::Encode(message));
  }

  // Flags are worked out against the current master and actor, so callers must update or erase
  // state in the right order around it. An unknown number gives an empty nick.
  RoomPlayer Player(int number) const {
    const auto it = members.find(number);
    return {number, it == members.end() ? std::string() : it->second, number == master,
            number == actor};
  }

  // Destroys the remote copies but leaves own objects in the scene, merely no longer tracked.
  // Clearing the name is what makes InRoom() false; the connection and the listeners stay.
  void ForgetRoom() {
    for (auto& [id, v] : views) {
      if (!v.mine) DestroyObject(v.object);
    }
    views.clear();
    members.clear();
    clockOffset.clear();
    room.clear();
    actor = master = maxPlayers = 0;
  }

  static void DestroyObject(const ObjectRef& ref) {
    // The reference gives null once the object is gone, for instance when the game destroyed a
    // remote copy itself.
    if (Object* o = ref.get()) o->engine().Destroy(*o);
  }

  static void TellInstantiated(Object& o, int sender, bool local) {
    for (std::size_t k = 0; k < o.componentCount(); ++k) {
      if (auto* target = dynamic_cast<NetworkInstantiateTarget*>(&o.component(k)))
        target->OnNetworkInstantiate(sender, local);
    }
  }
};

// The log is kept by pointer, so it must outlive the service.
RoomService::RoomService(Log& log) : impl_(std::make_unique<Impl>()) {
  impl_->log = &log;
}

RoomService::~RoomService() = default;

// True means only that the attempt has begun; success arrives as OnConnectedToMaster. With a host
// still open it returns false and calls no hook, while the other failures also raise
// OnDisconnected.
bool RoomService::ConnectUsingSettings(const RoomSettings& settings) {
  Impl& s = *impl_;
  if (s.host) return false;
  settings_ = settings;
  const auto fail = [&](const std::string& cause) {
    s.log->Warning("room service: " + cause);
    // Closed before the listeners hear of it, so a hook may call ConnectUsingSettings() again.
    s.Close();
    s.Each([&](RoomCallbacks& t) { t.OnDisconnected(cause); });
    return false;
  };
  if (!EnsureEnet()) return fail("ENet could not start");
  ENetAddress address{};
  // Accepts a host name as well as an address; the lookup is done here and can block.
  if (enet_address_set_host(&address, settings.host.c_str()) != 0)
    return fail("cannot resolve the room server \"" + settings.host + "\"");
  address.port = settings.port;
  // No listening address and room for a single peer: this host only connects outwards.
  s.host = enet_host_create(nullptr, 1, kRoomChannels, 0, 0);
  if (!s.host) return fail("cannot open a network socket");
  LimitHost(s.host, settings.maxPacketBytes, settings.maxWaitingBytes);
  s.peer = enet_host_connect(s.host, &address, kRoomChannels, 0);
  if (!s.peer) return fail("cannot start connecting to " + settings.host);
  enet_peer_timeout(s.peer, 0, settings.timeoutMs, settings.timeoutMs);
  s.greeted = false;
  s.leaving = false;
  return true;
}

bool RoomService::IsConnected() const {
  return impl_->greeted;
}

bool RoomService::InRoom() const {
  return !impl_->room.empty();
}

// True means the request was sent. OnJoinedRoom or OnJoinRandomFailed follows.
bool RoomService::JoinRandomRoom() {
  return !InRoom() && impl_->Send(wire::JoinRandom{});
}

bool RoomService::CreateRoom(int maxPlayers) {
  // The wire field is one byte, so 300 is sent as 255 instead of wrapping to 44. The server then
  // applies its own limit.
  const auto n = static_cast<std::uint8_t>(std::clamp(maxPlayers, 1, 255));
  return !InRoom() && impl_->Send(wire::CreateRoom{n});
}

// The room stays in place, remote objects included, until the server answers with LeftRoom.
bool RoomService::LeaveRoom() {
  return InRoom() && impl_->Send(wire::LeaveRoom{});
}

// On an established connection this only begins the goodbye: Service() has to keep running until
// ENet reports the end, and OnDisconnected comes then. `leaving` stops a second request and
// selects the cause reported.
void RoomService::Disconnect() {
  Impl& s = *impl_;
  if (!s.peer || s.leaving) return;
  s.leaving = true;
  enet_peer_disconnect(s.peer, 0);
}

bool RoomService::IsMasterClient() const {
  // The room check is needed because actor and master are both 0 outside a room and would compare
  // equal.
  return InRoom() && impl_->master == impl_->actor;
}

int RoomService::MasterActorNumber() const {
  return impl_->master;
}

int RoomService::PlayerCount() const {
  return static_cast<int>(impl_->members.size());
}

int RoomService::LocalActorNumber() const {
  return impl_->actor;
}

const std::string& RoomService::roomName() const {
  return impl_->room;
}

std::vector<RoomPlayer> RoomService::Players() const {
  std::vector<RoomPlayer> out;
  for (const auto& [number, nick] : impl_->members)
    out.push_back(impl_->Player(number));
  return out;
}

void RoomService::SetNickName(const std::string& nick) {
  nick_ = CleanNickName(nick);
  // Does nothing before the welcome; a nick set before the connection is up travels in the hello
  // instead.
  impl_->Send(wire::SetNick{nick_});
  if (InRoom()) impl_->members[impl_->actor] = nick_;
}

// Nothing is delivered locally: with ReceiverGroup::All the caller gets its own event back from
// the server. True means sent, as the server may still refuse the event without telling the
// client.
bool RoomService::RaiseEvent(std::uint8_t code, const EventData& data, ReceiverGroup receivers,
                             bool buffered) {
  if (!InRoom() || !EventDataFits(data)) return false;
  return impl_->Send(wire::RaiseEvent{code, receivers, buffered, data});
}

// Creates the object here at once and then tells the server, which relays it to the others but not
// back, so the view is entered locally. Null means that nothing was made.
Object* RoomService::Instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                                 int group) {
  Impl& s = *impl_;
  if (!InRoom() || !factory_ || templateName.size() > kMaxTemplateBytes) return nullptr;
  // Reaching a multiple of kViewsPerActor means this actor's range is used up; the next id would
  // belong to another actor and the server would refuse it.
  if (s.nextView % kViewsPerActor == 0) {
    s.log->Warning("room service: no view ids left for \"" + templateName + "\"");
    return nullptr;
  }
  Object* o = factory_(templateName, position, rotation);
  if (!o) return nullptr;
  // Taken only once the factory has delivered, so a failed creation costs no id.
  const std::uint32_t id = s.nextView++;
  NetworkView& view = o->AddComponent<NetworkView>();
  view.viewId = id;
  view.owner = s.actor;
  view.isMine = true;
  s.views[id] = {ObjectRef(o), s.actor, true, {}, position, -1};
  s.Send(wire::Instantiate{id, templateName, position, rotation,
                           static_cast<std::uint8_t>(std::clamp(group, 0, 255))});
  // Comes last, so a target finds the NetworkView filled in and FindView() already knows the
  // object.
  Impl::TellInstantiated(*o, s.actor, true);
  return o;
}

// Null both for an unknown id and for a view whose object has been destroyed.
Object* RoomService::FindView(std::uint32_t viewId) const {
  const auto it = impl_->views.find(viewId);
  return it == impl_->views.end() ? nullptr : it->second.object.get();
}

void RoomService::AddCallbackTarget(RoomCallbacks* target) {
  auto& t = impl_->targets;
  if (target && std::find(t.begin(), t.end(), target) == t.end()) t.push_back(target);
}

void RoomService::RemoveCallbackTarget(RoomCallbacks* target) {
  std::erase(impl_->targets, target);
}

RoomClientStats RoomService::stats() const {
  return impl_->stats;
}

void RoomService::Service() {
  Impl& s = *impl_;
  if (!s.host) return;
  ENetEvent event;
  for (int guard = 0; guard < 10000 && s.host; ++guard) {
    // Never waits, so it can be called from the game loop; the guard caps the events handled in
    // one call.
    const int got = enet_host_service(s.host, &event, 0);
    if (got == 0) break;
    if (got < 0) continue;  // a datagram ENet could not take: lost, like any other
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        // Goes round Send(), which refuses until the welcome that answers this very message.
        SendBytes(s.peer, kReliableChannel,
                  wire::Encode(wire::Hello{kRoomProtocol, version_, nick_}));
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        ++s.stats.received;
        WireReader r(event.packet->data, event.packet->dataLength);
        // Receive() also returns false for a room message that arrives in no room, such as poses
        // overtaken by LeftRoom on the other channel, so those count as malformed too.
        if (!Receive(r)) ++s.stats.malformed;
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        // Copied first, because both flags are reset before the cause is put together.
        const bool asked = s.leaving, wasGreeted = s.greeted;
        s.ForgetRoom();
        s.greeted = false;
        s.leaving = false;
        // ENet already let the peer go; only the host is left to close.
        s.peer = nullptr;
        s.Close();
        const std::string cause = asked ? "DisconnectByClientLogic"
                                  : wasGreeted
                                      ? "ServerTimeout or disconnect by the server"
                                      : "ExceptionOnConnect: no room server at " + settings_.host +
                                            ":" + std::to_string(settings_.port);
        // Runs after all state is cleared, so a hook may connect again at once; the return keeps
        // this call from going on with a connection made there.
        s.Each([&](RoomCallbacks& t) { t.OnDisconnected(cause); });
        return;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }
  if (!s.host || !InRoom()) return;

  // Remote objects are shown a little in the past, between the poses around that moment.
  const double now = s.Now();
  for (auto& [id, v] : s.views) {
    if (v.mine) continue;
    Object* o = v.object.get();
    if (!o) continue;
    // Pose times were mapped onto this clock on arrival, so `now` can be used directly. With a
    // delay of 0.1 s, the pose shown at 20.0 is the one for 19.9. Without a pose the object stays
    // where it is.
    if (const auto p = v.poses.At(now - settings_.interpolationDelay))
      o->transform().SetPositionAndRotation(p->position, p->rotation);
  }
  // Own objects, at the send rate, in one packet.
  if (settings_.sendRate > 0 && now - s.lastSend >= 1 / settings_.sendRate) {
    s.lastSend = now;
    wire::Transforms out;
    out.sentMs = static_cast<std::uint32_t>(now * 1000);
    for (auto it = s.views.begin(); it != s.views.end();) {
      View& v = it->second;
      Object* o = v.object.get();
      if (v.mine && !o) {  // destroyed here: its copies stay where they last were
        it = s.views.erase(it);
        continue;
      }
      if (v.mine && out.poses.size() < kMaxTransformsAPacket) {
        const Vec3 p = o->transform().position();
        // Average speed since the last send: 0.5 units in 0.1 s gives 5 a second. The time check
        // also prevents a division by zero.
        const Vec3 velocity = v.lastTime >= 0 && now > v.lastTime
                                  ? (p - v.lastPosition) * (1 / (now - v.lastTime))
                                  : Vec3{};
        v.lastPosition = p;
        v.lastTime = now;
        out.poses.push_back({it->first, p, o->transform().rotation(), velocity});
      }
      ++it;
    }
    if (!out.poses.empty() && SendBytes(s.peer, kTransformChannel, wire::Encode(out)))
      ++s.stats.sentTransforms;
  }
}

// One message from the server; false when it could not be read (it is then dropped whole).
bool RoomService::Receive(WireReader& r) {
  Impl& s = *impl_;
  const auto type = static_cast<MessageType>(r.U8());
  switch (type) {
    case MessageType::Welcome:
      // Each case decodes the whole message before touching any state, so an unreadable one
      // changes nothing.
      if (!wire::Decode<wire::Welcome>(r)) return false;
      s.greeted = true;
      s.nextView = 0;
      s.Each([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
      return true;
    case MessageType::JoinFailed:
      if (!wire::Decode<wire::JoinFailed>(r)) return false;
      s.Each([](RoomCallbacks& t) { t.OnJoinRandomFailed(); });
      return true;
    case MessageType::CreateFailed:
      if (!wire::Decode<wire::CreateFailed>(r)) return false;
      s.Each([](RoomCallbacks& t) { t.OnCreateRoomFailed(); });
      return true;
    case MessageType::Joined: {
      const auto m = wire::Decode<wire::Joined>(r);
      // Actor 0 stands for being in no room, so it cannot be a valid number here.
      if (!m || m->actor == 0) return false;
      s.ForgetRoom();
      s.room = m->room;
      s.actor = m->actor;
      s.master = m->master;
      s.maxPlayers = m->maxPlayers;
      for (const wire::Member& member : m->members)
        s.members[member.actor] = CleanNickName(member.nick);
      // Set before the hook, so a listener may call Instantiate() from OnJoinedRoom.
      s.nextView = FirstViewOf(static_cast<std::uint32_t>(s.actor));
      s.Each([](RoomCallbacks& t) { t.OnJoinedRoom(); });
      return true;
    }
    case MessageType::PlayerEntered: {
      const auto m = wire::Decode<wire::PlayerEntered>(r);
      if (!m || !InRoom()) return false;
      s.members[m->member.actor] = CleanNickName(m->member.nick);
      const RoomPlayer p = s.Player(m->member.actor);
      s.Each([&](RoomCallbacks& t) { t.OnPlayerEnteredRoom(p); });
      return true;
    }
    case MessageType::PlayerLeft: {
      const auto m = wire::Decode<wire::PlayerLeft>(r);
      if (!m || !InRoom()) return false;
      // Taken before the erase, which would lose the nick. The server sends the new master
      // afterwards, so a leaving master is still marked as one here.
      const RoomPlayer p = s.Player(m->actor);
      s.members.erase(m->actor);
      s.Each([&](RoomCallbacks& t) { t.OnPlayerLeftRoom(p); });
      return true;
    }
    case MessageType::MasterChanged: {
      const auto m = wire::Decode<wire::MasterChanged>(r);
      if (!m || !InRoom()) return false;
      // Set before Player() is called, so the player handed to the hook is marked as master.
      s.master = m->actor;
      const RoomPlayer p = s.Player(m->actor);
      s.Each([&](RoomCallbacks& t) { t.OnMasterClientSwitched(p); });
      return true;
    }
    case MessageType::NickChanged: {
      const auto m = wire::Decode<wire::NickChanged>(r);
      if (!m || !InRoom()) return false;
      // A nick for an unknown actor is ignored, since storing it would add a member who is not
      // there.
      if (s.members.count(m->member.actor))
        s.members[m->member.actor] = CleanNickName(m->member.nick);
      return true;
    }
    case MessageType::Event: {
      const auto m = wire::Decode<wire::Event>(r);
      if (!m || !InRoom()) return false;
      s.Each([&](RoomCallbacks& t) { t.OnEvent(m->code, m->data, m->sender); });
      return true;
    }
    case MessageType::Instantiated: {
      const auto m = wire::Decode<wire::Instantiated>(r);
      if (!m || !InRoom()) return false;
      const wire::Instantiate& o = m->object;
      // The id must lie in its owner's range and be new, or it could replace a view already in
      // use, even an own one.
      if (ViewOwner(o.viewId) != m->owner || s.views.count(o.viewId)) return false;
      Object* made = factory_ ? factory_(o.templateName, o.position, o.rotation) : nullptr;
      if (!made) {
        s.log->Warning("room service: no template \"" + o.templateName + "\" for view " +
                       std::to_string(o.viewId));
        // The message was readable, so it is not malformed. No view is entered, and later poses
        // for this id are skipped.
        return true;
      }
      NetworkView& view = made->AddComponent<NetworkView>();
      view.viewId = o.viewId;
      view.owner = m->owner;
      View& v = s.views[o.viewId];
      v.object = ObjectRef(made);
      v.owner = m->owner;
      Impl::TellInstantiated(*made, m->owner, false);
      return true;
    }
    case MessageType::ViewsRemoved: {
      const auto m = wire::Decode<wire::ViewsRemoved>(r);
      if (!m || !InRoom()) return false;
      for (auto it = s.views.begin(); it != s.views.end();) {
        // The server sends this before PlayerLeft, so the player's objects have been handled by
        // the time OnPlayerLeftRoom runs.
        if (it->second.owner == m->actor && !it->second.mine) {
          Impl::DestroyObject(it->second.object);
          it = s.views.erase(it);
        } else {
          ++it;
        }
      }
      return true;
    }
    case MessageType::Transforms: {
      const auto m = wire::Decode<wire::Transforms>(r);
      if (!m || !InRoom()) return false;
      ++s.stats.receivedTransforms;
      const double now = s.Now(), sent = m->sentMs / 1000.0;
      // The owner's clock mapped onto ours: the smallest gap seen is the one with the least
      // delay in it.
      auto [offset, fresh] = s.clockOffset.try_emplace(m->owner, now - sent);
      // Example: a pose sent at 10.0 and received at 15.08 gives 5.08. One sent at 10.1 and
      // received at 15.13 lowers that to 5.03. One sent at 10.2 but received late, at 15.33, keeps
      // 5.03 and is stamped 15.23, so its delay does not shift the motion.
      if (!fresh) offset->second = std::min(offset->second, now - sent);
      for (const wire::Pose& p : m->poses) {
        const auto it = s.views.find(p.viewId);
        // Poses travel on another channel than objects, so they may come before their object
        // exists or after it has gone; these are skipped.
        if (it == s.views.end() || it->second.mine || it->second.owner != m->owner) continue;
        it->second.poses.Add({sent + offset->second, p.position, p.rotation, p.velocity});
      }
      return true;
    }
    case MessageType::LeftRoom:
      if (!wire::Decode<wire::LeftRoom>(r)) return false;
      s.ForgetRoom();
      s.Each([](RoomCallbacks& t) { t.OnLeftRoom(); });
      return true;
    default:
      return false;
  }
}

}  // namespace gridline
