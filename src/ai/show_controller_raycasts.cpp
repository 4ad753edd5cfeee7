/*
 * Draws an AI car's obstacle probes as debug lines and, separately, derives the probe origins from
 * the car's collider box. Both work on the driver found by FindCarParts: LateUpdate reads its
 * settings, while FitToBody writes them. Fitting therefore decides where the flank lines later
 * start.
 */
#include "ai/show_controller_raycasts.hpp"

#include <cmath>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "platform/debug/debug_lines.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {

// Room left between the collider box and the probe origins, so a probe never starts inside it.
constexpr float kBodyClearance = 0.1f;

}  // namespace

void ShowControllerRaycasts::FindCarParts() {
  if (!aiDriverController)
    aiDriverController =
        ComponentRef<AIDriverController>(object().GetComponent<AIDriverController>());
  if (!aIMotorMapping)
    aIMotorMapping = ComponentRef<AIMotorMapping>(object().GetComponent<AIMotorMapping>());
}

void ShowControllerRaycasts::LateUpdate() {
  if (!show) return;
  DebugLines& debug = engine().debugLines();
  if (!debug.enabled || !aiDriverController) return;
  const AIDriverController& ai = *aiDriverController;
  if (!ai.useObstacleAvoidance || !ai.viewPoint) return;

  const Transform& view = ai.viewPoint->transform();
  const Vec3 origin = view.position();
  const Vec3 viewForward = view.forward() * ai.oADistance;
  const Vec3 viewRight = view.right() * ai.oAWidth;
  debug.DrawLine(origin, origin - viewRight + viewForward, debug_colors::kCyan);
  debug.DrawLine(origin, origin + viewRight + viewForward, debug_colors::kCyan);
  debug.DrawLine(origin, origin + viewForward, debug_colors::kGreen);

  const Transform& car = ai.transform();
  const Vec3 centre = car.position();
  const Vec3 right = car.right();
  const Vec3 forward = car.forward();
  const Vec3 side = right * ai.oASideOffset;
  const Vec3 along = forward * ai.oASideFromMid;
  const Vec3 reach = right * ai.oASideDistance;
  auto flank = [&](Vec3 from, Vec3 outwards) {
    // Only the start height is replaced; the outward vector keeps its own y, so the lines of a
    // rolled car still tilt.
    from.y = origin.y;
    debug.DrawLine(from, from + outwards, debug_colors::kMagenta);
  };
  flank(centre - side + along, -reach);
  flank(centre - side - along, -reach);
  flank(centre + side + along, reach);
  flank(centre + side - along, reach);
}

void ShowControllerRaycasts::FitToBody() {
  // Looked up here as well, since a car under construction may not have woken yet.
  FindCarParts();
  if (!aiDriverController) return;
  AIDriverController& ai = *aiDriverController;
  const Object* box = ai.object().FindChild("Colliders/ColliderBottom");
  if (!box) return;
  const Vec3 boxPosition = box->transform().localPosition();
  const Vec3 boxScale = box->transform().localScale();
  // A box centred at x = 0 and 1.8 wide gives 0 + 0.9 + 0.1 = 1.0. The absolute value makes a box
  // shifted to either side give the same offset, which serves both flanks.
  ai.oASideOffset = std::fabs(boxPosition.x) + boxScale.x * 0.5f + kBodyClearance;
  if (ai.viewPoint) {
    Transform& view = ai.viewPoint->transform();
    // Centres the origin sideways and keeps its height; a box at z = 0.2 and 4 long puts it at 0.2
    // + 2 + 0.1 = 2.3.
    view.SetLocalPosition(
        {0, view.localPosition().y, boxPosition.z + boxScale.z * 0.5f + kBodyClearance});
  }
}

}  // namespace gridline
