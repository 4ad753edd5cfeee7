#include "ai/waypoint_tracker.hpp"

#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"

namespace gridline {

void WaypointTracker::StartWaypointsIn(Engine& engine) {
  if (!waypointsStarted_.First()) return;
  FillWaypointListIn(engine);
  currentWaypoint = 0;
}

void WaypointTracker::FillWaypointListIn(Engine& engine) {
  SplinePathWaypoints::SmoothPending(engine.activeScene());
  FillWaypointList(engine, m_waypointFolder, m_waypointPreName);
}

void WaypointTracker::NextWaypoint() {
  ++currentWaypoint;
  if (currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
}

}  // namespace gridline
