#include "ai/set_start_position.hpp"

#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void SetStartPosition::Start() {
  if (delay == 0) {
    SetNewPosition();
  } else {
    After(delay, [this] { SetNewPosition(); });
  }
}

void SetStartPosition::SetNewPosition() {
  if (startWaypoint <= 0) return;
  AIDriverController* ai = object().GetComponent<AIDriverController>();
  // The driver builds its list when it starts, which may come after this component; a driver
  // that runs is asked to do it now. A disabled one (the player's car) has no list, which the
  // check below reports.
  if (ai && ai->isActiveAndEnabled()) ai->StartWaypoints();
  if (const SplinePathWaypoints* spline = object().GetComponent<SplinePathWaypoints>();
      spline && usingSplinePathWaypoints) {
    startWaypoint *= spline->steps + 1;
  }
  const int count = ai ? static_cast<int>(ai->waypoints.size()) : 0;
  if (startWaypoint >= count) {
    engine().log().Error("StartWaypoint number is to high. Maximum is" + std::to_string(count - 1) +
                         "). Please check the Execution Order of the scripts (see the "
                         "documentation).");
    return;
  }
  if (const Object* waypoint = ai->waypoints[static_cast<std::size_t>(startWaypoint)].get()) {
    const WorldPose pose = waypoint->transform().worldPose();
    transform().SetPositionAndRotation(pose.position + Vec3{0, static_cast<float>(heightOffset), 0},
                                       pose.rotation);
  }
  ai->currentWaypoint = startWaypoint + 1 < count ? startWaypoint + 1 : 0;
}

}  // namespace gridline
