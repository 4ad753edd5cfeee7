#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// Follows a human-driven car along its waypoint chain, without steering it. So far it holds
// the car's waypoint lists and its target on them; progress and the wrong-way warning build
// on these.
class DriverController : public Behaviour<DriverController>, public WaypointTracker {
 public:
  void Start() override { StartWaypoints(); }
  void RemapRefs(const RefRemap& remap) override { remap(waypoints); }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
};

}  // namespace gridline
