/*
 * Toggles a view behind the tagged car, set afresh each frame without smoothing.
 */
#include "garage/chase_view.hpp"

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void ChaseView::Start() {
  high_ = transform().rotation();
}

void ChaseView::LateUpdate() {
  if (engine().input().GetKeyDown(key)) {
    chasing = !chasing;
    // Only the rotation is put back here; the position is left to the follow camera.
    if (!chasing) transform().SetRotation(high_);
  }
  if (!chasing) return;
  const Object* car = engine().FindWithTag(names::kPlayerTag);
  if (!car) return;
  const Vec3 at = car->transform().position();
  Vec3 forward = car->transform().forward();
  forward.y = 0;
  forward = Normalized(forward);
  // A car pointing straight up or down has no horizontal direction left, so the world's forward
  // stands in.
  if (SqrMagnitude(forward) < 0.5f) forward = Vec3::Forward();
  const Vec3 eye = at - forward * back + Vec3{0, up, 0};
  transform().SetPositionAndRotation(eye, Quat::LookRotation(at + forward * ahead - eye));
}

}  // namespace gridline
