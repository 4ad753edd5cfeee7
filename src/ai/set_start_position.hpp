#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Puts a car on one of its AI driver's waypoints before the race, heading for the one after.
class SetStartPosition : public Behaviour<SetStartPosition> {
 public:
  // Index of the start waypoint in the hand-placed numbering (see usingSplinePathWaypoints);
  // 0 or less leaves the car where it was spawned.
  int startWaypoint = 0;
  int heightOffset = 2;  // m above the waypoint
  // Converts startWaypoint to the smoothed chain's numbering when the car smooths its
  // container; the field keeps the converted value.
  bool usingSplinePathWaypoints = true;
  float delay = 0;  // s before placing

  void Start() override;
  void SetNewPosition();
};

}  // namespace gridline
