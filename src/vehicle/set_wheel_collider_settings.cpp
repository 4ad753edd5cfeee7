/*
 * Copies each wheel mesh's position to its collider and then sets the radii, once, at Awake; the
 * meshes themselves are not moved.
 */
#include "vehicle/set_wheel_collider_settings.hpp"

#include "platform/scene/object.hpp"

namespace gridline {
namespace {
void MoveTo(const ComponentRef<WheelCollider>& collider, const ObjectRef& mesh) {
  if (!collider || !mesh) return;
  collider->transform().SetPosition(mesh->transform().position());
}
void SetRadius(const ComponentRef<WheelCollider>& collider, float radius) {
  if (collider) collider->SetRadius(radius);
}
}  // namespace

// A collider whose mesh is missing keeps its position but still gets its radius.
void SetWheelColliderSettings::Awake() {
  MoveTo(flWheelCollider, flWheel);
  MoveTo(rlWheelCollider, rlWheel);
  MoveTo(frWheelCollider, frWheel);
  MoveTo(rrWheelCollider, rrWheel);
  SetRadius(flWheelCollider, radiusFront);
  SetRadius(frWheelCollider, radiusFront);
  SetRadius(rlWheelCollider, radiusBack);
  SetRadius(rrWheelCollider, radiusBack);
}

// A reference added to the class needs its own line here too.
void SetWheelColliderSettings::RemapRefs(const RefRemap& remap) {
  remap(flWheelCollider);
  remap(frWheelCollider);
  remap(rlWheelCollider);
  remap(rrWheelCollider);
  remap(flWheel);
  remap(frWheel);
  remap(rlWheel);
  remap(rrWheel);
}

}  // namespace gridline
