#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "online/race_start.hpp"
#include "platform/rooms/room_callbacks.hpp"
#include "platform/rooms/room_service.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// The application's one connection to the room service: joins a room, runs the readiness poll
// on the master, starts the race and carries the race's six events (race_event_codes.hpp).
class NetworkEngine : public Behaviour<NetworkEngine>, public RoomCallbacks {
 public:
  static constexpr int kPlayerSlots = 8;

  static inline ComponentRef<NetworkEngine> instance;
  static inline bool raceStarted = false;  // a start event was handled since the last request
  static inline int next = -1;             // the master's track for the coming race; -1: none

  std::string gameVersion = "1";
  std::uint8_t maxPlayersPerRoom = 8;
  bool isConnecting = false;
  std::string myName = "Player";  // the player's name as the room shows it
  StartDelays delays;             // gameDelay2, gameDelay3, gameDelay4
  float startTime = 0;            // game time of the last readiness request
  bool onlineStarted = false;     // the online race proper is running
  std::vector<int> players = std::vector<int>(kPlayerSlots, 0);  // ready actors; 0: empty
  int playerindex = 0;
  RoomSettings connection;  // where the room server is

  NetworkEngine() = default;
  // Copies are not registered anywhere: the room service knows the original only.
  NetworkEngine(const NetworkEngine& o)
      : Behaviour<NetworkEngine>(o),
        RoomCallbacks(),
        gameVersion(o.gameVersion),
        maxPlayersPerRoom(o.maxPlayersPerRoom),
        myName(o.myName),
        delays(o.delays),
        connection(o.connection) {}

  unsigned callbacks() const override { return kUpdateCallback; }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // The start rule, on the master.
  void Update() override;

  void Connect();
  void Disconnect();
  void LeaveRoom();
  void resetPlayers();

  void askReadyUpdate();
  void SendReadyUpdate();
  void SendStartUpdate();
  void sendRaceUpdate();
  void SendRespawn(int viewId, int waypoint);
  void SendName(int viewId, const std::string& name, int carIndex);

  void OnConnectedToMaster() override;
  void OnJoinedLobby() override;
  void OnJoinRandomFailed() override;
  void OnCreateRoomFailed() override;
  void OnJoinedRoom() override;
  void OnPlayerEnteredRoom(const RoomPlayer& player) override;
  void OnPlayerLeftRoom(const RoomPlayer& player) override;
  void OnMasterClientSwitched(const RoomPlayer& newMaster) override;
  void OnLeftRoom() override;
  void OnDisconnected(const std::string& cause) override;
  void OnEvent(std::uint8_t code, const EventData& data, int sender) override;

 private:
  RoomService* Rooms() const;
  bool Raise(std::uint8_t code, const EventData& data, ReceiverGroup receivers);
  // Whether the car with this view id is a networked car that `sender` owns.
  Object* CarOwnedBy(int viewId, int sender) const;
  void OnRespawnEvent(const EventData& data, int sender);
  void OnReadyEvent(const EventData& data, int sender);
  void OnStartEvent(const EventData& data);
  void OnNameEvent(const EventData& data, int sender);
  void OnRaceEvent();

  bool registered_ = false;
};

}  // namespace gridline
