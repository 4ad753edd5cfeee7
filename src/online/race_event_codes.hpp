#pragma once

#include <cstdint>
#include <vector>

#include "platform/rooms/room_server.hpp"

namespace gridline {

// The race's room events, by code.
enum RaceEventCode : std::uint8_t {
  kRespawnEvent = 1,       // [view id, waypoint]
  kReadyEvent = 2,         // [actor, the master's track or -1]
  kStartEvent = 3,         // [[players…], [track]]
  kNameEvent = 4,          // ["view id", name, "car index"]
  kReadyRequestEvent = 5,  // true
  kRaceEvent = 6,          // true
};

// What the room server checks before it relays them: the start, the readiness request and
// the race go out from the master alone; a respawn or a name only for a car the sender owns.
inline std::vector<EventRule> RaceEventRules() {
  return {
      {kRespawnEvent, false, true},      {kStartEvent, true, false}, {kNameEvent, false, true},
      {kReadyRequestEvent, true, false}, {kRaceEvent, true, false},
  };
}

}  // namespace gridline
