#include "vehicle/wheel_visuals.hpp"

#include <cmath>
#include <numbers>

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {

Vec3 DivideBy(Vec3 v, Vec3 scale) {
  const auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, scale.x), div(v.y, scale.y), div(v.z, scale.z)};
}

// AngleAxis(steer, up) * AngleAxis(spin, right), multiplied out: a rear wheel, never steered,
// costs one sine and cosine.
Quat SteerAndSpin(float steerDegrees, float spinDegrees) {
  constexpr float kHalfRadians = std::numbers::pi_v<float> / 360;
  const float b = spinDegrees * kHalfRadians;
  const float sb = std::sin(b), cb = std::cos(b);
  if (steerDegrees == 0) return {sb, 0, 0, cb};
  const float a = steerDegrees * kHalfRadians;
  const float sa = std::sin(a), ca = std::cos(a);
  return {ca * sb, sa * cb, -sa * sb, ca * cb};
}

}  // namespace

void WheelVisuals::LateUpdate() {
  if (!engine().rendering()) return;
  const Object* scaled = nullptr;  // the parent whose scale `scale` holds
  Vec3 scale = Vec3::One();
  for (const Wheel& w : wheels) {
    const WheelCollider* collider = w.collider.get();
    Object* mesh = w.mesh.get();
    if (!collider || !mesh) continue;
    const Object* parent = mesh->parent();
    if (!parent || parent != collider->object().parent()) {
      Vec3 position;
      Quat rotation;
      collider->GetWorldPose(position, rotation);
      mesh->transform().SetPositionAndRotation(position, rotation);
      continue;
    }
    // Beside its collider under the car, the pose GetWorldPose gives is found in the car's own
    // space, without composing either world pose: eight cars, four wheels, every frame.
    if (parent != scaled) {
      scale = parent->transform().lossyScale();
      scaled = parent;
    }
    const Transform& mount = collider->transform();
    const Quat mountRotation = mount.localRotation();
    // The drop is in world metres; the car's scale maps it into its space.
    const float drop = collider->suspensionDistance() - collider->compression();
    Transform& t = mesh->transform();
    t.SetLocalPosition(mount.localPosition() - DivideBy(mountRotation * Vec3::Up() * drop, scale));
    t.SetLocalRotation(mountRotation *
                       SteerAndSpin(collider->steerAngle(), collider->spinDegrees()));
  }
}

}  // namespace gridline
