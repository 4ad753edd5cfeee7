#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/rooms/event_data.hpp"
#include "platform/rooms/wire.hpp"

namespace gridline {

// The room protocol between `RoomService` clients and the room server. Each message is one ENet
// packet: a type byte, then the fields in order. Reliable messages go on channel 0, the
// transform streams unreliable and sequenced on channel 1.
inline constexpr std::uint16_t kRoomProtocol = 1;
inline constexpr std::uint8_t kReliableChannel = 0;
inline constexpr std::uint8_t kTransformChannel = 1;
inline constexpr std::size_t kRoomChannels = 2;

inline constexpr std::size_t kMaxVersionBytes = 32;
inline constexpr std::size_t kMaxRawNickBytes = 128;  // on the wire, before it is cleaned
inline constexpr std::size_t kMaxRoomNameBytes = 32;
inline constexpr std::size_t kMaxTemplateBytes = 64;
inline constexpr std::size_t kMaxRoomPlayers = 16;
inline constexpr std::size_t kMaxTransformsAPacket = 32;

enum class MessageType : std::uint8_t {
  // client to server
  Hello = 1,
  JoinRandom,
  CreateRoom,
  LeaveRoom,
  SetNick,
  RaiseEvent,
  Instantiate,
  Transforms,
  // server to client
  Welcome = 32,
  JoinFailed,
  CreateFailed,
  Joined,
  PlayerEntered,
  PlayerLeft,
  MasterChanged,
  Event,
  Instantiated,
  ViewsRemoved,
  NickChanged,
  LeftRoom,
};

// Who an event goes to.
enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2 };

namespace wire {

struct Hello {
  static constexpr MessageType kType = MessageType::Hello;
  std::uint16_t protocol = kRoomProtocol;
  std::string version;
  std::string nick;
  template <class F>
  void Fields(F& f) {
    f(protocol);
    f(version, kMaxVersionBytes);
    f(nick, kMaxRawNickBytes);
  }
};

struct JoinRandom {
  static constexpr MessageType kType = MessageType::JoinRandom;
  template <class F>
  void Fields(F&) {}
};

struct CreateRoom {
  static constexpr MessageType kType = MessageType::CreateRoom;
  std::uint8_t maxPlayers = 8;
  template <class F>
  void Fields(F& f) {
    f(maxPlayers);
  }
};

struct LeaveRoom {
  static constexpr MessageType kType = MessageType::LeaveRoom;
  template <class F>
  void Fields(F&) {}
};

struct SetNick {
  static constexpr MessageType kType = MessageType::SetNick;
  std::string nick;
  template <class F>
  void Fields(F& f) {
    f(nick, kMaxRawNickBytes);
  }
};

struct RaiseEvent {
  static constexpr MessageType kType = MessageType::RaiseEvent;
  std::uint8_t code = 0;
  ReceiverGroup receivers = ReceiverGroup::Others;
  bool buffered = false;
  EventData data;
  template <class F>
  void Fields(F& f) {
    f(code);
    f(receivers);
    f(buffered);
    f(data);
  }
};

// A networked object: the owner names it (the view id is the owner's to choose, within its
// own range), the server hands it to everyone else and to later joiners.
struct Instantiate {
  static constexpr MessageType kType = MessageType::Instantiate;
  std::uint32_t viewId = 0;
  std::string templateName;
  Vec3 position;
  Quat rotation;
  std::uint8_t group = 0;
  template <class F>
  void Fields(F& f) {
    f(viewId);
    f(templateName, kMaxTemplateBytes);
    f(position);
    f(rotation);
    f(group);
  }
};

struct Pose {
  std::uint32_t viewId = 0;
  Vec3 position;
  Quat rotation;
  Vec3 velocity;  // m/s, for the receiver's extrapolation
  template <class F>
  void Fields(F& f) {
    f(viewId);
    f(position);
    f(rotation);
    f(velocity);
  }
};

// The owner's objects at one moment of its clock; relayed with the owner filled in.
struct Transforms {
  static constexpr MessageType kType = MessageType::Transforms;
  std::uint16_t owner = 0;  // set by the server
  std::uint32_t sentMs = 0;
  std::vector<Pose> poses;
  template <class F>
  void Fields(F& f) {
    f(owner);
    f(sentMs);
    f(poses, kMaxTransformsAPacket);
  }
};

struct Welcome {
  static constexpr MessageType kType = MessageType::Welcome;
  template <class F>
  void Fields(F&) {}
};

struct JoinFailed {
  static constexpr MessageType kType = MessageType::JoinFailed;
  template <class F>
  void Fields(F&) {}
};

struct CreateFailed {
  static constexpr MessageType kType = MessageType::CreateFailed;
  template <class F>
  void Fields(F&) {}
};

struct Member {
  std::uint16_t actor = 0;
  std::string nick;
  template <class F>
  void Fields(F& f) {
    f(actor);
    f(nick, kMaxRawNickBytes);
  }
};

struct Joined {
  static constexpr MessageType kType = MessageType::Joined;
  std::string room;
  std::uint16_t actor = 0;
  std::uint16_t master = 0;
  std::uint8_t maxPlayers = 0;
  std::vector<Member> members;  // everyone in the room, the joiner too
  template <class F>
  void Fields(F& f) {
    f(room, kMaxRoomNameBytes);
    f(actor);
    f(master);
    f(maxPlayers);
    f(members, kMaxRoomPlayers);
  }
};

struct PlayerEntered {
  static constexpr MessageType kType = MessageType::PlayerEntered;
  Member member;
  template <class F>
  void Fields(F& f) {
    member.Fields(f);
  }
};

struct PlayerLeft {
  static constexpr MessageType kType = MessageType::PlayerLeft;
  std::uint16_t actor = 0;
  template <class F>
  void Fields(F& f) {
    f(actor);
  }
};

struct MasterChanged {
  static constexpr MessageType kType = MessageType::MasterChanged;
  std::uint16_t actor = 0;
  template <class F>
  void Fields(F& f) {
    f(actor);
  }
};

struct Event {
  static constexpr MessageType kType = MessageType::Event;
  std::uint16_t sender = 0;
  std::uint8_t code = 0;
  EventData data;
  template <class F>
  void Fields(F& f) {
    f(sender);
    f(code);
    f(data);
  }
};

struct Instantiated {
  static constexpr MessageType kType = MessageType::Instantiated;
  std::uint16_t owner = 0;
  Instantiate object;
  template <class F>
  void Fields(F& f) {
    f(owner);
    object.Fields(f);
  }
};

// Every object the actor owned is gone (it left the room).
struct ViewsRemoved {
  static constexpr MessageType kType = MessageType::ViewsRemoved;
  std::uint16_t actor = 0;
  template <class F>
  void Fields(F& f) {
    f(actor);
  }
};

struct NickChanged {
  static constexpr MessageType kType = MessageType::NickChanged;
  Member member;
  template <class F>
  void Fields(F& f) {
    member.Fields(f);
  }
};

struct LeftRoom {
  static constexpr MessageType kType = MessageType::LeftRoom;
  template <class F>
  void Fields(F&) {}
};

// Writes and reads the fields of a message through one Fields() per message.
class FieldWriter {
 public:
  explicit FieldWriter(WireWriter& w) : w_(w) {}
  void operator()(std::uint8_t v) { w_.U8(v); }
  void operator()(bool v) { w_.U8(v ? 1 : 0); }
  void operator()(ReceiverGroup v) { w_.U8(static_cast<std::uint8_t>(v)); }
  void operator()(std::uint16_t v) { w_.U16(v); }
  void operator()(std::uint32_t v) { w_.U32(v); }
  void operator()(const std::string& v, std::size_t) { w_.String(v); }
  void operator()(Vec3 v) { w_.Vector(v); }
  void operator()(Quat v) { w_.Rotation(v); }
  void operator()(const EventData& v) { w_.Data(v); }
  template <class T>
  void operator()(std::vector<T>& items, std::size_t) {
    w_.U8(static_cast<std::uint8_t>(items.size()));
    for (T& item : items)
      item.Fields(*this);
  }

 private:
  WireWriter& w_;
};

class FieldReader {
 public:
  explicit FieldReader(WireReader& r) : r_(r) {}
  void operator()(std::uint8_t& v) { v = r_.U8(); }
  void operator()(bool& v) {
    const std::uint8_t b = r_.U8();
    if (b > 1) r_.Fail();
    v = b == 1;
  }
  void operator()(ReceiverGroup& v) {
    const std::uint8_t b = r_.U8();
    if (b > static_cast<std::uint8_t>(ReceiverGroup::MasterClient)) r_.Fail();
    v = static_cast<ReceiverGroup>(b);
  }
  void operator()(std::uint16_t& v) { v = r_.U16(); }
  void operator()(std::uint32_t& v) { v = r_.U32(); }
  void operator()(std::string& v, std::size_t maxBytes) { v = r_.String(maxBytes); }
  void operator()(Vec3& v) { v = r_.Vector(); }
  void operator()(Quat& v) { v = r_.Rotation(); }
  void operator()(EventData& v) { v = r_.Data(); }
  template <class T>
  void operator()(std::vector<T>& items, std::size_t maxItems) {
    const std::size_t n = r_.U8();
    if (n > maxItems) r_.Fail();
    if (!r_.ok()) return;
    items.resize(n);
    for (T& item : items)
      item.Fields(*this);
  }

 private:
  WireReader& r_;
};

template <class M>
std::vector<std::uint8_t> Encode(M message) {
  WireWriter w;
  w.U8(static_cast<std::uint8_t>(M::kType));
  FieldWriter f(w);
  message.Fields(f);
  return w.bytes();
}

// The message of type M from a packet whose type byte was already read, or nothing when the
// packet is short, long, or holds a value out of range.
template <class M>
std::optional<M> Decode(WireReader& r) {
  M message;
  FieldReader f(r);
  message.Fields(f);
  if (!r.done()) return std::nullopt;
  return message;
}

}  // namespace wire
}  // namespace gridline
