#pragma once

#include "platform/math/vec3.hpp"
#include "platform/physics/collider.hpp"

namespace gridline {

// Sphere of `radius` (m) centred at `center` (m, local); scaled by the largest scale axis.
class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f, Vec3 center = Vec3::Zero())
      : Collider(ColliderShape::Sphere), radius_(radius), center_(center) {}
  SphereCollider(const SphereCollider&) = default;
  std::unique_ptr<Component> Clone() const override;

  float radius() const { return radius_; }
  void SetRadius(float radius);
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);

 private:
  float radius_;
  Vec3 center_;
};

}  // namespace gridline
