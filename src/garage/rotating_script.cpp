/*
 * Turns the object by one fixed step on each update; a zero axis leaves it still.
 */
#include "garage/rotating_script.hpp"

#include "platform/math/quat.hpp"
#include "platform/scene/transform.hpp"

namespace gridline {

void RotatingScript::Update() {
  const Vec3 axis{xRotation, yRotation, zRotation};
  if (SqrMagnitude(axis) == 0) return;
  Transform& t = transform();
  // Normalising each time stops rounding errors from building up over many frames.
  t.SetLocalRotation(NormalizedQuat(t.localRotation() * Quat::AngleAxis(SpeedRotation, axis)));
}

}  // namespace gridline
