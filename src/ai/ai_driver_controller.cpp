#include "ai/ai_driver_controller.hpp"

#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"

namespace gridline {

void AIDriverController::StartWaypoints() {
  if (!waypointsStarted_.First()) return;
  FillWaypointList();
  currentWaypoint = 0;
}

void AIDriverController::FillWaypointList() {
  SplinePathWaypoints::SmoothPending(engine().activeScene());
  WaypointLists::FillWaypointList(engine(), m_waypointFolder, m_waypointPreName);
}

void AIDriverController::NextWaypoint() {
  ++currentWaypoint;
  if (currentWaypoint >= static_cast<int>(waypoints.size())) currentWaypoint = 0;
}

}  // namespace gridline
