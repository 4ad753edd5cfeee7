#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// The computer driver of an opponent car. So far it holds the car's waypoint lists and its
// target on them; steering and speed build on these.
class AIDriverController : public Behaviour<AIDriverController>, public WaypointTracker {
 public:
  float m_calcMaxSpeed = 200;  // reference top speed; the car's own when its mapping says so
  float steerAngle = 20;       // degrees, steering limit at standstill

  void Start() override { StartWaypoints(); }
  void RemapRefs(const RefRemap& remap) override { remap(waypoints); }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
};

}  // namespace gridline
