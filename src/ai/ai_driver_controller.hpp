#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// The computer driver of an opponent car. So far it holds the car's waypoint lists and its
// target on them; steering and speed build on these.
class AIDriverController : public Behaviour<AIDriverController>, public WaypointTracker {
 public:
  void Start() override { StartWaypoints(); }
  void RemapRefs(const RefRemap& remap) override { remap(waypoints); }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
};

}  // namespace gridline
