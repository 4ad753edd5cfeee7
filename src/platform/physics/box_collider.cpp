/*
 * Changes to the box's size or centre are reported through ShapeChanged, while setting an equal
 * value does nothing.
 */
#include "platform/physics/box_collider.hpp"

namespace gridline {

std::unique_ptr<Component> BoxCollider::Clone() const {
  return std::make_unique<BoxCollider>(*this);
}

void BoxCollider::SetSize(Vec3 size) {
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
  ShapeChanged();
}

}  // namespace gridline
