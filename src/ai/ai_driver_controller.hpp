#pragma once

#include <string>

#include "ai/run_once_flag.hpp"
#include "ai/waypoint_lists.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// The computer driver of an opponent car. So far it holds the car's waypoint lists and its
// target on them; steering and speed build on these.
class AIDriverController : public Behaviour<AIDriverController>, public WaypointLists {
 public:
  std::string m_waypointFolder = "Waypoints";  // set per car by the race controller
  std::string m_waypointPreName = "WP_";
  int currentWaypoint = 0;  // index in `waypoints` of the waypoint the car drives to
  bool AIDriven = false;    // set by the race controller; the driver itself does not read it

  void Start() override { StartWaypoints(); }
  void RemapRefs(const RefRemap& remap) override { remap(waypoints); }

  // The start-up waypoint steps: the lists, then the target back to the first waypoint.
  // Runs once, from Start or from whoever needs the lists before that (SetStartPosition on
  // a car whose components start in another order).
  void StartWaypoints();
  bool waypointsStarted() const { return waypointsStarted_.done(); }

  // Builds the four lists from m_waypointFolder, after every pending smoothing of the scene.
  void FillWaypointList();
  // Targets the next waypoint, wrapping from the last to the first.
  void NextWaypoint();

 private:
  RunOnceFlag waypointsStarted_;
};

}  // namespace gridline
