#include "ai/show_way_lines.hpp"

#include "ai/ai_driver_controller.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void ShowWayLines::FindDriver() {
  if (!aiDriverController)
    aiDriverController =
        ComponentRef<AIDriverController>(object().GetComponent<AIDriverController>());
}

void ShowWayLines::LateUpdate() {
  if (!show) return;
  DebugLines& debug = engine().debugLines();
  if (!debug.enabled || !aiDriverController) return;
  // The origin stands in for the waypoint before the first, so nothing is drawn into the
  // first one; the same test skips segments out of a waypoint lying exactly at the origin, and
  // the loop back to the first is left out.
  Vec3 previous = Vec3::Zero();
  for (const ObjectRef& ref : aiDriverController->waypoints) {
    const Object* waypoint = ref.get();
    if (!waypoint) {
      // A destroyed waypoint leaves a gap rather than a line across it.
      previous = Vec3::Zero();
      continue;
    }
    const Vec3 position = waypoint->transform().position();
    if (previous != Vec3::Zero()) debug.DrawLine(previous, position, color);
    previous = position;
  }
}

}  // namespace gridline
