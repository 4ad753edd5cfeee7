/*
 * Forwards a collider's enabling, disabling and setting changes to WorldImpl; state_ is only read
 * here, never assigned.
 */
#include "platform/physics/collider.hpp"

#include "platform/physics/detail/world_impl.hpp"

namespace gridline {

using physics_detail::WorldImpl;

Collider::~Collider() {
  // A collider destroyed while in the world leaves it first, while its members still exist.
  if (state_) WorldImpl::ColliderDisabled(*this);
}

void Collider::OnEnable() {
  WorldImpl::ColliderEnabled(*this);
}
void Collider::OnDisable() {
  WorldImpl::ColliderDisabled(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (isTrigger_ == trigger) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  // Not compared with the old material: each call is reported.
  material_ = material;
  WorldImpl::MaterialChanged(*this);
}

RigidBody* Collider::attachedRigidbody() const {
  return state_ && state_->body ? state_->body->owner : nullptr;
}

void Collider::ShapeChanged() {
  WorldImpl::ColliderChanged(*this);
}

}  // namespace gridline
