#pragma once

#include <vector>

#include "platform/math/vec3.hpp"
#include "platform/physics/collider.hpp"

namespace gridline {

// Convex hull of `points` (m, local). Bullet keeps a 4 cm skin around hulls, so keep them
// larger than that.
class ConvexCollider final : public Collider {
 public:
  explicit ConvexCollider(std::vector<Vec3> points = {})
      : Collider(ColliderShape::Convex), points_(std::move(points)) {}
  ConvexCollider(const ConvexCollider&) = default;
  std::unique_ptr<Component> Clone() const override;

  const std::vector<Vec3>& points() const { return points_; }
  void SetPoints(std::vector<Vec3> points);

 private:
  std::vector<Vec3> points_;
};

}  // namespace gridline
