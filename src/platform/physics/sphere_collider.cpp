/*
 * Clones a sphere collider and edits its radius and centre, calling ShapeChanged after the new
 * value is stored and skipping unchanged values.
 */
#include "platform/physics/sphere_collider.hpp"

namespace gridline {

std::unique_ptr<Component> SphereCollider::Clone() const {
  return std::make_unique<SphereCollider>(*this);
}

void SphereCollider::SetRadius(float radius) {
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void SphereCollider::SetCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

}  // namespace gridline
