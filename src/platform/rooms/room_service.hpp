#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/rooms/event_data.hpp"
#include "platform/rooms/room_callbacks.hpp"
#include "platform/rooms/room_messages.hpp"

namespace gridline {

class Log;
class Object;

struct RoomSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 5055;
  std::uint32_t timeoutMs = 5000;   // a silent server is given up after this
  double sendRate = 20;             // transform packets a second from each owner
  double interpolationDelay = 0.1;  // s: remote objects are shown this far in the past
  std::size_t maxPacketBytes = 8 * 1024;
  std::size_t maxWaitingBytes = 256 * 1024;
};

struct RoomClientStats {
  long long received = 0;
  long long malformed = 0;  // packets from the server that could not be read, dropped
  long long sentTransforms = 0;
  long long receivedTransforms = 0;
};

// The game's client of the room server: connect, join or create a room, the players and the
// master, events, networked objects and their transforms. Nothing happens behind the game's
// back: Service(), called between frames on the main thread, does the network work and calls
// the listeners.
class RoomService {
 public:
  // Makes the scene object for a networked object of the named template; nullptr when there is
  // no such template (the object is then left out on this machine).
  using ObjectFactory = std::function<Object*(const std::string& templateName, Vec3, Quat)>;

  explicit RoomService(Log& log);
  ~RoomService();
  RoomService(const RoomService&) = delete;
  RoomService& operator=(const RoomService&) = delete;

  // Scenes never follow the master here; kept so callers can say so.
  void SetAutomaticallySyncScene(bool on) { syncScene_ = on; }
  bool automaticallySyncScene() const { return syncScene_; }
  // Only players of the same version meet in a room.
  void SetGameVersion(std::string version) { version_ = std::move(version); }
  void SetObjectFactory(ObjectFactory factory) { factory_ = std::move(factory); }

  // Starts connecting; OnConnectedToMaster or OnDisconnected follows. False when already
  // connected or connecting, or when the address is unusable (then OnDisconnected says so).
  bool ConnectUsingSettings(const RoomSettings& settings);
  bool IsConnected() const;  // to the server, greeted, in a room or not
  bool InRoom() const;
  bool JoinRandomRoom();
  bool CreateRoom(int maxPlayers);
  bool LeaveRoom();
  void Disconnect();

  bool IsMasterClient() const;
  int MasterActorNumber() const;  // 0 outside a room
  int PlayerCount() const;
  int LocalActorNumber() const;
  const std::string& roomName() const;
  std::vector<RoomPlayer> Players() const;
  void SetNickName(const std::string& nick);
  const std::string& nickName() const { return nick_; }

  // False, and nothing sent, outside a room or for a payload past the protocol's limits.
  bool RaiseEvent(std::uint8_t code, const EventData& data, ReceiverGroup receivers,
                  bool buffered = false);
  // Makes a networked object owned by this client at once (with its NetworkView) and has the
  // server make it for everyone else. nullptr outside a room or without the template.
  Object* Instantiate(const std::string& templateName, Vec3 position, Quat rotation, int group = 0);
  Object* FindView(std::uint32_t viewId) const;

  void AddCallbackTarget(RoomCallbacks* target);
  void RemoveCallbackTarget(RoomCallbacks* target);

  void Service();
  const RoomSettings& settings() const { return settings_; }
  RoomClientStats stats() const;

 private:
  bool Receive(WireReader& reader);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  RoomSettings settings_;
  std::string version_ = "1";
  std::string nick_;
  ObjectFactory factory_;
  bool syncScene_ = false;
};

}  // namespace gridline
