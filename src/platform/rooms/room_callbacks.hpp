#pragma once

#include <cstdint>
#include <string>

#include "platform/rooms/event_data.hpp"

namespace gridline {

struct RoomPlayer {
  int actorNumber = 0;
  std::string nickName;  // cleaned by the server (CleanNickName)
  bool isMaster = false;
  bool isLocal = false;
};

// What RoomService tells its listeners, always on the main thread from RoomService::Service().
// Every hook is optional.
class RoomCallbacks {
 public:
  virtual void OnConnectedToMaster() {}
  virtual void OnJoinedLobby() {}
  virtual void OnDisconnected(const std::string& /*cause*/) {}
  virtual void OnJoinRandomFailed() {}
  virtual void OnCreateRoomFailed() {}
  virtual void OnJoinedRoom() {}
  virtual void OnPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
  virtual void OnPlayerLeftRoom(const RoomPlayer& /*player*/) {}
  virtual void OnMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
  virtual void OnLeftRoom() {}
  virtual void OnEvent(std::uint8_t /*code*/, const EventData& /*data*/, int /*sender*/) {}

 protected:
  ~RoomCallbacks() = default;
};

}  // namespace gridline
