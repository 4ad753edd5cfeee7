#pragma once

#include "platform/physics/physics_material.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

class RigidBody;

namespace physics_detail {
struct ColliderState;
class WorldImpl;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Convex, Mesh };

// Base of the collision shapes. A collider belongs to the nearest RigidBody on its object or an
// ancestor; with none it is static. It is in the world while it is enabled on an active object
// (and, if it has a body, while that body is). Sizes are in metres before the object's scale.
class Collider : public Component {
 public:
  ~Collider() override;
  // No shape runs per-frame code: the world syncs them during its step.
  unsigned callbacks() const override { return 0; }

  ColliderShape shapeKind() const { return kind_; }

  // A trigger pushes nothing; overlaps call OnTriggerEnter instead.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider moves with while in the world; nullptr for static colliders.
  RigidBody* attachedRigidbody() const;
  bool inWorld() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  explicit Collider(ColliderShape kind) : kind_(kind) {}
  // Copies settings only: the copy joins the world on its own when it wakes.
  Collider(const Collider& o)
      : Component(o), kind_(o.kind_), isTrigger_(o.isTrigger_), material_(o.material_) {}

  // Subclasses call this when their geometry changes.
  void ShapeChanged();

 private:
  friend class physics_detail::WorldImpl;

  ColliderShape kind_;
  bool isTrigger_ = false;
  PhysicsMaterial material_;
  bool wantsWorld_ = false;  // between OnEnable and OnDisable
  physics_detail::ColliderState* state_ = nullptr;
};

}  // namespace gridline
