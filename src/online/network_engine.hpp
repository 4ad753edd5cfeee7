#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// The application's one connection to the room service. Offline races read only the player's
// name and the two online flags, and the race exit resets them; the room session itself fills
// in the rest.
class NetworkEngine : public Behaviour<NetworkEngine> {
 public:
  static inline ComponentRef<NetworkEngine> instance;
  static inline int next = 0;
  static inline bool raceStarted = false;

  std::string myName = "Player";  // the player's name as the room shows it
  int playerindex = 0;
  bool onlineStarted = false;  // the online race proper is running

  // Joins a room. There is no room session yet to join.
  void Connect() {}
  // Leaves the room. Nothing to leave while there is no room session.
  void Disconnect() {}
  // Announces a car's driver name to the room; nothing to announce to without a room.
  void SendName(int /*viewId*/, const std::string& /*name*/, int /*carindex*/) {}
  // Tells the room where a car was put back on the track.
  void SendRespawn(int /*id*/, int /*waypoint*/) {}
};

}  // namespace gridline
