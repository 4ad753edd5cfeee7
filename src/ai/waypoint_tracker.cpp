/*
 * Moves a car's target along its waypoint chain. StartWaypointsIn builds the lists once; after
 * that CheckReach compares the car's position with three centre-line points and calls NextWaypoint
 * when one is close enough. NextWaypoint loads nBrakes from the new target's hint, and BrakeAssist
 * uses that count up one call at a time.
 */
#include "ai/waypoint_tracker.hpp"

#include <limits>

#include "ai/ai_waypoint.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "vehicle/vehicle_standard_input.hpp"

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
  wpTime = 0;
  prevWaypoint = currentWaypoint;
  const int n = static_cast<int>(waypoints.size());
  ++currentWaypoint;
  if (currentWaypoint >= n) currentWaypoint = 0;
  nBrakes = 0;
  if (currentWaypoint < n) {
    if (Object* target = waypoints[static_cast<std::size_t>(currentWaypoint)].get()) {
      if (const auto* hint = target->GetComponent<AIWaypoint>())
        nBrakes = BrakeSteps(hint->speed, brakeStepsPerHint_);
    }
  }
  if (OnFinalStretch(currentWaypoint, n)) lapdone = true;
}

WaypointTracker::Reach WaypointTracker::CheckReach(Vec3 position, float switchSqr, float farSqr) {
  const int n = static_cast<int>(waypoints.size());
  const int c = currentWaypoint;
  // An empty chain ends here too, because index 0 is already past its end.
  if (c >= n || c < 0) {
    currentWaypoint = 0;
    return Reach::NoTarget;
  }
  const int next = c + 1 == n ? 0 : c + 1;
  // Both indices wrap: with n = 10 and c = 9, next is 0 and after is 1.
  const int after = c + 2 >= n ? c + 2 - n : c + 2;
  // A chain with a centre-line point missing has that waypoint count as far away rather than
  // reading past the list.
  const auto sqrTo = [&](int i) {
    return i < static_cast<int>(wp0.size())
               ? SqrMagnitude(wp0[static_cast<std::size_t>(i)] - position)
               : std::numeric_limits<float>::max();
  };
  sqrMagnitude = sqrTo(c);
  sqrMagnitude1 = sqrTo(next);
  sqrMagnitude2 = sqrTo(after);
  if (sqrMagnitude < switchSqr) {
    NextWaypoint();
  } else if (sqrMagnitude1 < switchSqr) {
    // The reached waypoint becomes current first, so NextWaypoint records it as prevWaypoint and
    // targets the one behind it.
    currentWaypoint = next;
    NextWaypoint();
  } else if (sqrMagnitude2 < switchSqr) {
    currentWaypoint = after;
    NextWaypoint();
  } else {
    const bool far = sqrMagnitude > farSqr && sqrMagnitude1 > farSqr && sqrMagnitude2 > farSqr;
    return far ? Reach::Far : Reach::Near;
  }
  return Reach::Switched;
}

void WaypointTracker::BrakeAssist(const VehiclePhysics* vehicle, VehicleStandardInput* input,
                                  float ratio, float scale) {
  if (nBrakes <= 0) return;
  if (vehicle && input) {
    const float top = vehicle->maxForwardSpeed();
    const float r = top > 0 ? vehicle->currentSpeed() / top : 0.0f;
    if (r > ratio) input->helpBrake = r * scale;
  }
  // The step is used up even when the car was too slow to brake or a pointer was null, so
  // assistance ends after a fixed number of calls.
  --nBrakes;
}

int BrakeSteps(int waypointSpeed, float stepsPerHint) {
  if (waypointSpeed >= 0) return 0;
  // Truncated towards zero: a hint of -10 gives 4 steps at 0.45.
  return -static_cast<int>(static_cast<float>(waypointSpeed) * stepsPerHint);
}

bool OnFinalStretch(int current, int count) {
  // For a count of 20 this holds for 12 to 17; the last two indices are left out.
  return count - 8 <= current && current < count - 2;
}

}  // namespace gridline
