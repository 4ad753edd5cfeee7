/*
 * Runs an ENet host on which clients meet in rooms, and relays events, networked objects and poses
 * among the members of a room. Service() pulls ENet events and hands them to Handle(), which keeps
 * one Client per peer; Receive() applies the rate limit and the hello check, decodes the message
 * and calls the method for its type. A Client refers to its room by id, so the relaying methods
 * look the room up first. A room lives from CreateRoom() until Leave() takes out its last member,
 * and its cache replays earlier events and objects to later joiners.
 */
#include "platform/rooms/room_server.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/log/log.hpp"
#include "platform/rooms/detail/enet_support.hpp"
#include "platform/rooms/nick_name.hpp"
#include "platform/rooms/room_messages.hpp"
#include "platform/rooms/view_ids.hpp"

namespace gridline {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Allows `rate` a second on average and `burst` at once.
struct TokenBucket {
  double rate = 0, burst = 0, tokens = 0;
  double last = 0;
  // Refills for the time since the last call, capped at burst, then spends one token. With rate
  // 200 and burst 400, an empty bucket holds 20 tokens after 0.1 s and is full after 2 s. A
  // refused call still moves `last`, because its refill is already in tokens.
  bool Take(double now) {
    tokens = std::min(burst, tokens + (now - last) * rate);
    last = now;
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
  }
};

// What a later joiner is sent on joining, in the order it happened.
struct Cached {
  // The member who caused the entry; Leave() removes the entries of the actor that goes.
  std::uint16_t actor = 0;
  std::optional<wire::Event> event;            // a buffered event
  std::optional<wire::Instantiated> instance;  // or a networked object
};

struct Room {
  std::string name;
  std::string version;
  int maxPlayers = 8;
  // Only counts up: a number is not given out again when its player leaves, so it means one player
  // for the room's whole life.
  std::uint16_t nextActor = 1;
  std::uint16_t master = 0;
  std::map<std::uint16_t, ENetPeer*> members;  // by actor number
  std::vector<Cached> cache;
  // Filled by Instantiate() and read by Owns() to decide whether a player may move an object or
  // name it in an event.
  std::map<std::uint32_t, std::uint16_t> views;  // view id → owner
};

struct Client {
  bool greeted = false;
  std::string version;
  std::string nick;
  std::string address;
  int room = -1;  // id in rooms, -1 outside
  std::uint16_t actor = 0;
  int malformed = 0;
  TokenBucket messages, transforms;
};

// The payload's first entry as a view id: a number, or a number written in decimal.
std::optional<std::uint32_t> FirstViewId(const EventData& data) {
  if (const auto* ints = std::get_if<std::vector<int>>(&data)) {
    // A negative number counts as no view, since the cast would turn -1 into 4294967295.
    if (!ints->empty() && (*ints)[0] >= 0) return static_cast<std::uint32_t>((*ints)[0]);
  } else if (const auto* texts = std::get_if<std::vector<std::string>>(&data)) {
    if (texts->empty()) return std::nullopt;
    const std::string& s = (*texts)[0];
    std::uint32_t id = 0;
    // For an unsigned target from_chars takes no minus sign and reports overflow, and the check on
    // `end` rejects trailing text: "12" gives 12, while "12a" and "-3" give nothing.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), id);
    if (error == std::errc() && end == s.data() + s.size()) return id;
  } else if (const int* one = std::get_if<int>(&data)) {
    if (*one >= 0) return static_cast<std::uint32_t>(*one);
  }
  return std::nullopt;
}

std::string AddressText(const ENetAddress& a) {
  char ip[64] = "?";
  enet_address_get_host_ip(&a, ip, sizeof ip);
  return std::string(ip) + ":" + std::to_string(a.port);
}

}  // namespace

struct RoomServer::Impl {
  RoomServerOptions options;
  Log* log = nullptr;
  ENetHost* host = nullptr;
  Clock::time_point started = Clock::now();
  std::unordered_map<ENetPeer*, Client> clients;
  std::map<int, Room> rooms;
  int nextRoomId = 1;
  RoomServerStats stats;

  // The peers live inside the host, so they are told goodbye before it is destroyed. The _now form
  // sends the notice at once and raises no disconnect event, so Leave() does not run here.
  ~Impl() {
    if (!host) return;
    for (auto& [peer, client] : clients)
      enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host);
  }

  // The first rule with the code wins. Null means that RaiseEvent() relays the event with no
  // master or ownership check.
  const EventRule* RuleFor(std::uint8_t code) const {
    for (const EventRule& r : options.eventRules)
      if (r.code == code) return &r;
    return nullptr;
  }

  std::string Label(const Client& c) const { return "\"" + c.nick + "\" (" + c.address + ")"; }

  template <class M>
  void Send(ENetPeer* peer, const M& message) {
    SendBytes(peer, kReliableChannel, wire::Encode(message));
  }

  // Comparing with == asks for the disconnect once, even if packets already on their way push the
  // count past the limit. The Client stays in the map until ENet reports the disconnect, so the
  // caller's reference stays valid.
  void Drop(ENetPeer* peer, Client& c, const char* why) {
    ++stats.malformed;
    if (++c.malformed == options.malformedLimit) {
      log->Warning("roomd: disconnecting " + Label(c) +
                   ": too many malformed packets (last: " + why + ")");
      enet_peer_disconnect(peer, 0);
    }
  }

  // The client gets no answer, and a refusal does not count towards malformedLimit, because the
  // message itself could be read.
  void Refuse(const Client& c, const std::string& what) {
    ++stats.refused;
    // Once per kind would be kinder to the log; a refusal is rare from a real client.
    log->Info("roomd: refused from " + Label(c) + ": " + what);
  }

  // Only the first call waits. After it, events ENet has already queued are taken first, then the
  // socket is polled without waiting, and the loop ends when both have nothing. The guard bounds
  // one call under steady traffic, so the caller gets control back.
  void Service(std::uint32_t timeoutMs) {
    ENetEvent event;
    int got = enet_host_service(host, &event, timeoutMs);
    for (int guard = 0; guard < 100000; ++guard) {
      if (got < 0) {
        // ENet 1.3.17 reports a datagram it could not take whole (bigger than its MTU) as an
        // error of the whole service call: count it as one lost datagram and go on serving.
        ++stats.datagramErrors;
      } else if (got > 0) {
        Handle(event);
      }
      got = enet_host_check_events(host, &event);
      if (got == 0) {
        got = enet_host_service(host, &event, 0);
        if (got == 0) break;
      }
    }
  }

  void Handle(ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        Client& c = clients[event.peer];
        c.address = AddressText(event.peer->address);
        const double now = SecondsSince(started);
        // Both buckets start full, so a client may send a whole burst right after connecting.
        c.messages = {options.messagesPerSecond, options.messageBurst, options.messageBurst, now};
        c.transforms = {options.transformsPerSecond, options.transformBurst, options.transformBurst,
                        now};
        // With the minimum and maximum both at timeoutMs, ENet gives a peer up after that long
        // without an acknowledgement, whatever its round-trip time; the 0 keeps ENet's default for
        // the retry limit.
        enet_peer_timeout(event.peer, 0, options.timeoutMs, options.timeoutMs);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        auto it = clients.find(event.peer);
        if (it != clients.end()) Receive(event.peer, it->second, event.channelID, *event.packet);
        // A received packet belongs to the receiver. It is freed only after Receive(), whose
        // reader works on the packet's own bytes.
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto it = clients.find(event.peer);
        if (it == clients.end()) break;
        if (it->second.greeted) log->Info("roomd: " + Label(it->second) + " disconnected");
        // Must come before the erase: Join() looks up the nick of each member's peer in clients,
        // so a peer may not stay in a room without its entry.
        Leave(it->second);
        clients.erase(it);
        break;
      }
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }

  void Receive(ENetPeer* peer, Client& c, std::uint8_t channel, const ENetPacket& packet) {
    WireReader r(packet.data, packet.dataLength);
    const auto type = static_cast<MessageType>(r.U8());
    const double now = SecondsSince(started);
    // The bucket follows the channel a packet came on, not its message type, so a stream of poses
    // cannot use up the allowance for events.
    TokenBucket& bucket = channel == kTransformChannel ? c.transforms : c.messages;
    if (!bucket.Take(now)) {
      ++stats.rateLimited;
      return;
    }
    // The token is taken before this check, so packets sent ahead of the hello are rate limited
    // too.
    if (!c.greeted && type != MessageType::Hello) return Drop(peer, c, "no hello first");
    // Counted before the dispatch because the handlers return straight out of the switch; the path
    // for unreadable messages below takes the count back.
    ++stats.messages;
    switch (type) {
      case MessageType::Hello:
        if (auto m = wire::Decode<wire::Hello>(r)) return Hello(peer, c, *m);
        break;
      case MessageType::JoinRandom:
        if (wire::Decode<wire::JoinRandom>(r)) return JoinRandom(peer, c);
        break;
      case MessageType::CreateRoom:
        if (auto m = wire::Decode<wire::CreateRoom>(r)) return CreateRoom(peer, c, *m);
        break;
      case MessageType::LeaveRoom:
        if (wire::Decode<wire::LeaveRoom>(r)) {
          Leave(c);
          Send(peer, wire::LeftRoom{});
          return;
        }
        break;
      case MessageType::SetNick:
        if (auto m = wire::Decode<wire::SetNick>(r)) return SetNick(c, *m);
        break;
      case MessageType::RaiseEvent:
        if (auto m = wire::Decode<wire::RaiseEvent>(r)) return RaiseEvent(c, *m);
        break;
      case MessageType::Instantiate:
        if (auto m = wire::Decode<wire::Instantiate>(r)) return Instantiate(c, *m);
        break;
      case MessageType::Transforms:
        if (auto m = wire::Decode<wire::Transforms>(r)) return Transforms(c, *m);
        break;
      default:
        break;
    }
    --stats.messages;
    Drop(peer, c, "unreadable message");
  }

  void Hello(ENetPeer* peer, Client& c, const wire::Hello& m) {
    // A second hello ends the connection just as a different protocol number does, so version
    // stays fixed once a client is greeted.
    if (c.greeted || m.protocol != kRoomProtocol) {
      log->Info("roomd: " + c.address + " speaks protocol " + std::to_string(m.protocol) +
                ", not " + std::to_string(kRoomProtocol));
      enet_peer_disconnect(peer, 0);
      return;
    }
    c.greeted = true;
    c.version = m.version;
    c.nick = CleanNickName(m.nick);
    log->Info("roomd: " + Label(c) + " connected, game version \"" + c.version + "\"");
    Send(peer, wire::Welcome{});
  }

  void JoinRandom(ENetPeer* peer, Client& c) {
    if (c.room >= 0) return Refuse(c, "join while in a room");
    for (auto& [id, room] : rooms) {
      // Takes the open room with the lowest id that has the same game version and a free seat.
      // Actor numbers are 16 bits wide and 0 stands for no actor, so 65534 is the last one this
      // path gives out; going on would wrap round to 0.
      if (room.version == c.version && static_cast<int>(room.members.size()) < room.maxPlayers &&
          room.nextActor < 0xffff) {
        return Join(peer, c, id, room);
      }
    }
    Send(peer, wire::JoinFailed{});
  }

  void CreateRoom(ENetPeer* peer, Client& c, const wire::CreateRoom& m) {
    if (c.room >= 0) return Refuse(c, "create while in a room");
    if (static_cast<int>(rooms.size()) >= options.maxRooms) {
      log->Warning("roomd: no room for " + Label(c) + ": all " + std::to_string(options.maxRooms) +
                   " rooms are open");
      Send(peer, wire::CreateFailed{});
      return;
    }
    // Ids are not reused after a room closes, so neither are the names made from them.
    const int id = nextRoomId++;
    Room& room = rooms[id];
    room.name = "room-" + std::to_string(id);
    room.version = c.version;
    // At least one seat, so that the room's creator fits in; a request for 0 becomes 1.
    room.maxPlayers = std::clamp<int>(m.maxPlayers, 1, static_cast<int>(kMaxRoomPlayers));
    log->Info("roomd: " + Label(c) + " opened " + room.name + " for " +
              std::to_string(room.maxPlayers));
    Join(peer, c, id, room);
  }

  // Callers have checked that the client is in no room and that a seat is free. The order matters:
  // the others hear of the newcomer before it is in members, so it gets no notice about itself,
  // and Joined goes out before the cache, because a client rejects events and objects while it is
  // in no room.
  void Join(ENetPeer* peer, Client& c, int id, Room& room) {
    c.room = id;
    c.actor = room.nextActor++;
    // True only for the creator, since a room that empties is erased at once.
    if (room.members.empty()) room.master = c.actor;
    wire::PlayerEntered entered{{c.actor, c.nick}};
    for (auto& [actor, other] : room.members)
      Send(other, entered);
    room.members[c.actor] = peer;
    wire::Joined joined{
        room.name, c.actor, room.master, static_cast<std::uint8_t>(room.maxPlayers), {}};
    // The newcomer is already in the map, so the list it receives includes itself.
    for (auto& [actor, member] : room.members)
      joined.members.push_back({actor, clients[member].nick});
    Send(peer, joined);
    for (const Cached& k : room.cache) {
      if (k.event) Send(peer, *k.event);
      if (k.instance) Send(peer, *k.instance);
    }
    log->Info("roomd: " + Label(c) + " joined " + room.name + " as actor " +
              std::to_string(c.actor) + " (" + std::to_string(room.members.size()) + "/" +
              std::to_string(room.maxPlayers) + (room.master == c.actor ? ", master)" : ")"));
  }

  // Does nothing outside a room, so both a leave message and a disconnect may call it. An emptied
  // room is erased; otherwise the rest learn of the views first, then of the player, then of a new
  // master.
  void Leave(Client& c) {
    if (c.room < 0) return;
    auto it = rooms.find(c.room);
    c.room = -1;
    if (it == rooms.end()) return;
    Room& room = it->second;
    room.members.erase(c.actor);
    // Someone who joins later must not be sent objects or events of a player who is gone.
    std::erase_if(room.cache, [&](const Cached& k) { return k.actor == c.actor; });
    std::erase_if(room.views, [&](const auto& v) { return v.second == c.actor; });
    log->Info("roomd: " + Label(c) + " left " + room.name);
    if (room.members.empty()) {
      log->Info("roomd: " + room.name + " closed");
      rooms.erase(it);
      return;
    }
    for (auto& [actor, other] : room.members) {
      Send(other, wire::ViewsRemoved{c.actor});
      Send(other, wire::PlayerLeft{c.actor});
    }
    if (room.master == c.actor) {
      // With actors 2, 5 and 7 left after 1 goes, 2 becomes master.
      room.master = room.members.begin()->first;  // the lowest actor number left
      for (auto& [actor, other] : room.members)
        Send(other, wire::MasterChanged{room.master});
      log->Info("roomd: the master of " + room.name + " is now actor " +
                std::to_string(room.master));
    }
    c.actor = 0;
  }

  // Null outside a room: the -1 in Client::room matches no key, as ids start at 1.
  Room* RoomOf(const Client& c) {
    auto it = rooms.find(c.room);
    return it == rooms.end() ? nullptr : &it->second;
  }

  void SetNick(Client& c, const wire::SetNick& m) {
    c.nick = CleanNickName(m.nick);
    if (Room* room = RoomOf(c)) {
      // The sender is told as well, so it sees the nick as the server cleaned it.
      for (auto& [actor, other] : room->members)
        Send(other, wire::NickChanged{{c.actor, c.nick}});
    }
  }

  bool Owns(const Room& room, std::uint16_t actor, std::uint32_t viewId) const {
    const auto it = room.views.find(viewId);
    return it != room.views.end() && it->second == actor;
  }

  void RaiseEvent(Client& c, const wire::RaiseEvent& m) {
    Room* room = RoomOf(c);
    if (!room) return Refuse(c, "event " + std::to_string(m.code) + " outside a room");
    if (const EventRule* rule = RuleFor(m.code)) {
      if (rule->masterOnly && room->master != c.actor)
        return Refuse(c, "event " + std::to_string(m.code) + " from a player not the master");
      if (rule->namesOwnView) {
        const std::optional<std::uint32_t> view = FirstViewId(m.data);
        // A payload with no readable view id is refused like one naming another player's object.
        if (!view || !Owns(*room, c.actor, *view))
          return Refuse(c, "event " + std::to_string(m.code) + " for an object not its own");
      }
    }
    const wire::Event out{c.actor, m.code, m.data};
    // An event for the master alone is not cached, as a later joiner is not among its receivers.
    if (m.buffered && m.receivers != ReceiverGroup::MasterClient) {
      // Past the limit the whole event is refused, not just its buffering, so present members do
      // not get it either.
      if (room->cache.size() >= options.maxCachedPerRoom)
        return Refuse(c, "buffered event past the room's limit");
      room->cache.push_back({c.actor, out, std::nullopt});
    }
    // Encoded once and sent to every receiver as the same bytes.
    const std::vector<std::uint8_t> bytes = wire::Encode(out);
    for (auto& [actor, peer] : room->members) {
      const bool to = m.receivers == ReceiverGroup::All ||
                      (m.receivers == ReceiverGroup::Others && actor != c.actor) ||
                      (m.receivers == ReceiverGroup::MasterClient && actor == room->master);
      if (to && SendBytes(peer, kReliableChannel, bytes)) ++stats.relayed;
    }
  }

  void Instantiate(Client& c, const wire::Instantiate& m) {
    Room* room = RoomOf(c);
    if (!room) return Refuse(c, "object outside a room");
    // The id must fall in the sender's own range and be unused in this room, which lets clients
    // number their objects without asking the server first.
    if (ViewOwner(m.viewId) != c.actor || room->views.count(m.viewId) || m.templateName.empty())
      return Refuse(c, "object with view id " + std::to_string(m.viewId));
    // Checked before views is touched, so a refused object leaves no ownership entry behind.
    if (room->cache.size() >= options.maxCachedPerRoom)
      return Refuse(c, "object past the room's limit");
    room->views[m.viewId] = c.actor;
    const wire::Instantiated out{c.actor, m};
    room->cache.push_back({c.actor, std::nullopt, out});
    const std::vector<std::uint8_t> bytes = wire::Encode(out);
    for (auto& [actor, peer] : room->members) {
      if (actor != c.actor && SendBytes(peer, kReliableChannel, bytes)) ++stats.relayed;
    }
  }

  void Transforms(Client& c, wire::Transforms m) {
    Room* room = RoomOf(c);
    // No refusal is logged: ENet keeps order only within a channel, so poses can arrive after the
    // leave message that was sent later.
    if (!room) return;
    const std::size_t before = m.poses.size();
    // Poses for views the sender does not own are taken out and the rest still go on. The refused
    // count rises by one a packet, however many poses were removed.
    std::erase_if(m.poses, [&](const wire::Pose& p) { return !Owns(*room, c.actor, p.viewId); });
    if (m.poses.size() != before) ++stats.refused;
    if (m.poses.empty()) return;
    // Overwrites whatever owner the client sent, as receivers use it to pick the clock offset and
    // to match views.
    m.owner = c.actor;
    const std::vector<std::uint8_t> bytes = wire::Encode(m);
    for (auto& [actor, peer] : room->members) {
      if (actor != c.actor && SendBytes(peer, kTransformChannel, bytes)) ++stats.relayed;
    }
  }
};

RoomServer::RoomServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RoomServer::~RoomServer() = default;

// Every failure returns before a RoomServer exists, and Impl's destructor copes with a missing
// host. The log is kept by pointer, so it must outlive the server.
Result<std::unique_ptr<RoomServer>> RoomServer::Start(const RoomServerOptions& options, Log& log) {
  if (!EnsureEnet()) return Fail("ENet could not start");
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, options.host.c_str()) != 0)
    return Fail("the address \"" + options.host + "\" is not an IPv4 address");
  address.port = options.port;
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->log = &log;
  impl->host =
      enet_host_create(&address, static_cast<std::size_t>(options.maxClients), kRoomChannels, 0, 0);
  if (!impl->host)
    return Fail("cannot listen on " + options.host + ":" + std::to_string(options.port) +
                " (in use, or not this machine's address)");
  LimitHost(impl->host, options.maxPacketBytes, options.maxWaitingBytes);
  // ENet turns away further connections from an IP address that already has this many; at least
  // one must be let in.
  impl->host->duplicatePeers = static_cast<std::size_t>(std::max(1, options.maxClientsPerAddress));
  return std::unique_ptr<RoomServer>(new RoomServer(std::move(impl)));
}

std::uint16_t RoomServer::port() const {
  // Asked for port 0, the system chose one: the socket knows which.
  ENetAddress bound{};
  if (enet_socket_get_address(impl_->host->socket, &bound) == 0) return bound.port;
  return impl_->host->address.port;
}

void RoomServer::Service(std::uint32_t timeoutMs) {
  impl_->Service(timeoutMs);
}

RoomServerStats RoomServer::stats() const {
  RoomServerStats s = impl_->stats;
  // Rooms and clients are counted at the time of the call, while the other figures are running
  // totals. Clients include peers that have not said hello yet.
  s.rooms = static_cast<int>(impl_->rooms.size());
  s.clients = static_cast<int>(impl_->clients.size());
  return s;
}

}  // namespace gridline
