/*
 * SetPoints replaces the whole point set and reports a shape change even for equal points.
 */
#include "platform/physics/convex_collider.hpp"

namespace gridline {

std::unique_ptr<Component> ConvexCollider::Clone() const {
  return std::make_unique<ConvexCollider>(*this);
}

void ConvexCollider::SetPoints(std::vector<Vec3> points) {
  points_ = std::move(points);
  ShapeChanged();
}

}  // namespace gridline
