#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Grid slot marker ("/Ranks/SB_1" ... "SB_8"). Invisible in a race: it only marks where a
// car starts and which line it follows.
class SB : public Behaviour<SB> {
 public:
  int rank = 0;  // set by the track, read by nobody
  int iwp = 1;   // the car starting here follows the waypoint container "Waypoints" + iwp

  void Awake() override;
};

}  // namespace gridline
