#include "vehicle/new_wheel_position.hpp"

#include "platform/physics/collider.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void NewWheelPosition::Update() {
  if (!WheelCol) return;
  const Transform& collider = WheelCol->transform();
  const Vec3 up = collider.up();
  RaycastHit hit;
  if (!WheelCol->CastRay(hit, /*hitTriggers=*/true)) {
    newPos = collider.position() - up * WheelCol->suspensionDistance();
  } else if (hit.collider->isTrigger()) {
    // Left alone, so it rides along with the car through the volume.
    newPos = transform().position();
    return;
  } else {
    newPos = hit.point + up * WheelCol->radius();
  }
  transform().SetPosition(newPos);
}

}  // namespace gridline
