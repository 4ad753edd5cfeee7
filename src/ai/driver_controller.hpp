#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// Follows a human-driven car along its waypoint chain, without steering it. So far it holds
// the car's waypoint lists, its target on them and the progress the lap counter and the live
// rank read; advancing that progress and the wrong-way warning build on these.
class DriverController : public Behaviour<DriverController>, public WaypointTracker {
 public:
  int cindex = 0;        // the car's grid slot
  int prevWaypoint = 0;  // index of the waypoint passed last
  bool lapdone = false;  // on the lap's final stretch; the lap counter clears it
  // Squared distances to the centre-line points of the target and the two after it.
  float sqrMagnitude = 0, sqrMagnitude1 = 0, sqrMagnitude2 = 0;

  void Start() override { StartWaypoints(); }
  void RemapRefs(const RefRemap& remap) override { remap(waypoints); }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
};

}  // namespace gridline
