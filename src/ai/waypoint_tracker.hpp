#pragma once

#include <string>

#include "ai/run_once_flag.hpp"
#include "ai/waypoint_lists.hpp"

namespace gridline {

class Engine;

// The part both trackers (AIDriverController, DriverController) share: which chain the car
// follows, its lists and its target on them. Each tracker adds its own driving on top.
class WaypointTracker : public WaypointLists {
 public:
  std::string m_waypointFolder = "Waypoints";  // set per car by the race controller
  std::string m_waypointPreName = "WP_";
  int currentWaypoint = 0;  // index in `waypoints` of the waypoint the car is heading for
  bool AIDriven = false;    // set by the race controller

  // Targets the next waypoint, wrapping from the last to the first.
  void NextWaypoint();
  bool waypointsStarted() const { return waypointsStarted_.done(); }

 protected:
  // The start-up steps: the lists, then the target back to the first waypoint. Runs once,
  // from the tracker's Start or from whoever needs the lists before that.
  void StartWaypointsIn(Engine& engine);
  // Builds the four lists from m_waypointFolder, after every pending smoothing of the scene.
  void FillWaypointListIn(Engine& engine);

 private:
  RunOnceFlag waypointsStarted_;
};

}  // namespace gridline
