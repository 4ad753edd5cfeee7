/*
 * Eases the camera towards a shared target plus a fixed offset after each frame's updates, leaving
 * its rotation alone.
 */
#include "garage/camera_control.hpp"

#include "garage/smooth_damp.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void CameraControl::Start() {
  FindTarget();
}

void CameraControl::FindTarget() {
  // A live target is kept, so the tag search runs only while there is none.
  if (target) return;
  if (Object* player = engine().FindWithTag(names::kPlayerTag))
    target = player->FindChild(names::kViewPoint);
}

void CameraControl::LateUpdate() {
  FindTarget();
  const Object* followed = target.get();
  if (!followed) return;
  const Vec3 goal = followed->transform().position() + Vec3{dx, dy, dz};
  const DampedStep step =
      SmoothDamp(transform().position(), velocity, goal, smoothTime, time().deltaTime);
  transform().SetPosition(step.position);
  // Carried into the next frame's step, which continues from this speed.
  velocity = step.velocity;
}

}  // namespace gridline
