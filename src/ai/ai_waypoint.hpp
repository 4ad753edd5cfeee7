#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Marker on every waypoint object of a track's driving lines.
class AIWaypoint : public Behaviour<AIWaypoint> {
 public:
  // Speed hint; only a negative value has an effect: it asks the car that targets this
  // waypoint for brake assistance.
  int speed = 100;
  // Makes the waypoint's box a trigger volume that advances an AI car passing through it.
  bool useTrigger = false;
};

}  // namespace gridline
