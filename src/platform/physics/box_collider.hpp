#pragma once

#include "platform/math/vec3.hpp"
#include "platform/physics/collider.hpp"

namespace gridline {

// Box of `size` (m, full extents) centred at `center` (m, local).
class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(Vec3 size = Vec3::One(), Vec3 center = Vec3::Zero())
      : Collider(ColliderShape::Box), size_(size), center_(center) {}
  BoxCollider(const BoxCollider&) = default;
  std::unique_ptr<Component> Clone() const override;

  Vec3 size() const { return size_; }
  void SetSize(Vec3 size);
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 center);

 private:
  Vec3 size_;
  Vec3 center_;
};

}  // namespace gridline
