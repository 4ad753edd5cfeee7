#include "ai/view_point_behaviour.hpp"

#include "ai/ai_driver_controller.hpp"
#include "platform/debug/debug_lines.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {

// Just big enough to spot where the probes start.
constexpr float kSphereRadius = 0.1f;

}  // namespace

void ViewPointBehaviour::LateUpdate() {
  if (!show) return;
  DebugLines& debug = engine().debugLines();
  if (!debug.enabled) return;
  // Looked up while drawing rather than kept: the origin may be moved under another car.
  const Object* parent = object().parent();
  if (!parent) return;
  const auto* ai = parent->GetComponent<AIDriverController>();
  if (!ai || !ai->useObstacleAvoidance) return;
  debug.DrawWireSphere(transform().position(), kSphereRadius, debug_colors::kCyan);
}

}  // namespace gridline
