/*
 * Keeps a body's settings in fields and passes changes on to its Bullet body while it is in a
 * world, which a non-null `state_` tells. Setters store the field first, because WorldImpl reads
 * the settings back from the RigidBody when it applies them. WorldImpl sets `state_` on joining
 * and clears it on leaving, when a dynamic body's last velocities are saved to the fields, so a
 * body that rejoins carries on with them.
 */
#include "platform/physics/rigid_body.hpp"

#include <algorithm>

#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::UnlockedAxes;
using physics_detail::WorldImpl;

namespace {
// Anything that changes a body's motion wakes it.
void Wake(physics_detail::BodyState& b) {
  const int state = b.body->getActivationState();
  // This has to come before ApplyActivation, which returns early for a body in ISLAND_SLEEPING.
  if (state == ISLAND_SLEEPING || state == WANTS_DEACTIVATION) b.body->activate(true);
  WorldImpl::ApplyActivation(b);
}
}  // namespace

// Velocities come through the getters, since the fields can be stale while Bullet moves the body.
// `state_` and `wantsWorld_` keep their defaults, so the copy does not share the source's
// BodyState.
RigidBody::RigidBody(const RigidBody& o)
    : Behaviour<RigidBody>(o),
      mass_(o.mass_),
      velocity_(o.velocity()),
      angularVelocity_(o.angularVelocity()),
      kinematic_(o.kinematic_),
      useGravity_(o.useGravity_),
      freezeRotation_(o.freezeRotation_),
      angularFactor_(o.angularFactor_),
      linearFactor_(o.linearFactor_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      centerOfMass_(o.centerOfMass_),
      sleepAllowed_(o.sleepAllowed_),
      continuousCollision_(o.continuousCollision_) {}

RigidBody::~RigidBody() {
  if (state_) WorldImpl::BodyDisabled(*this);
}

void RigidBody::OnEnable() {
  WorldImpl::BodyEnabled(*this);
}
void RigidBody::OnDisable() {
  WorldImpl::BodyDisabled(*this);
}
void RigidBody::OnDestroy() {
  WorldImpl::BodyDestroyed(*this);
}

void RigidBody::SetMass(float kg) {
  mass_ = kg;
  // Bullet holds a kinematic body at zero mass; the stored value takes effect when
  // SetKinematic(false) rebuilds it.
  if (state_ && !kinematic_) WorldImpl::BodySettingsChanged(*this, false);
}

Vec3 RigidBody::velocity() const {
  return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
  velocity_ = v;
  if (!state_ || kinematic_) return;
  // Bullet's setter ignores the factors, so locked axes are zeroed here: (3, 4, 5) under a factor
  // of (0, 0.5, 1) becomes (0, 4, 5).
  state_->body->setLinearVelocity(ToBt(v) * UnlockedAxes(state_->body->getLinearFactor()));
  Wake(*state_);
}

Vec3 RigidBody::angularVelocity() const {
  return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (!state_ || kinematic_) return;
  state_->body->setAngularVelocity(ToBt(w) * UnlockedAxes(state_->body->getAngularFactor()));
  Wake(*state_);
}

Vec3 RigidBody::GetPointVelocity(Vec3 worldPoint) const {
  if (state_) {
    const btRigidBody& b = *state_->body;
    return FromBt(b.getVelocityInLocalPoint(ToBt(worldPoint) - b.getCenterOfMassPosition()));
  }
  // v + w x r: with a spin of (0, 2, 0), a point 1 m along x from the centre gains (0, 0, -2).
  return velocity_ + Cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // False is enough: BodySettingsChanged sees that the mode differs from the BodyState's, zeroes
  // the velocities and rebuilds.
  WorldImpl::BodySettingsChanged(*this, false);
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (state_) WorldImpl::ApplyGravity(*state_);
}

void RigidBody::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (state_) WorldImpl::ApplyFactors(*state_);
}

void RigidBody::SetAngularFactor(Vec3 factor) {
  angularFactor_ = factor;
  if (state_) WorldImpl::ApplyFactors(*state_);
}

void RigidBody::SetLinearFactor(Vec3 factor) {
  linearFactor_ = factor;
  if (state_) WorldImpl::ApplyFactors(*state_);
}

void RigidBody::SetDrag(float drag) {
  drag_ = drag;
  if (state_) WorldImpl::ApplyDamping(*state_);
}

void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (state_) WorldImpl::ApplyDamping(*state_);
}

void RigidBody::SetCenterOfMass(Vec3 local) {
  if (local == centerOfMass_) return;
  centerOfMass_ = local;
  // Child shapes are placed relative to the centre of mass, so moving it means rebuilding the
  // body's shape.
  WorldImpl::BodySettingsChanged(*this, true);
}

Vec3 RigidBody::worldCenterOfMass() const {
  if (state_) return WorldImpl::BodyComWorld(*state_);
  const WorldPose w = transform().worldPose();
  return w.position + w.rotation * centerOfMass_;
}

void RigidBody::AddForce(Vec3 force, ForceMode mode) {
  if (!state_) {
    // Not simulated yet: only the instant modes have something to change.
    if (mode == ForceMode::Impulse)
      velocity_ += Scale(force, linearFactor_) / std::max(mass_, 1e-6f);
    if (mode == ForceMode::VelocityChange) velocity_ += Scale(force, linearFactor_);
    return;
  }
  if (kinematic_) return;
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again; the floor matches the one in SetupBodyMass, so the two
      // cancel.
      b.applyCentralForce(ToBt(force * std::max(mass_, 1e-6f)));
      break;
    case ForceMode::Impulse:
      b.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      // The force and impulse calls apply the linear factor themselves; setLinearVelocity does
      // not, hence the product here.
      b.setLinearVelocity(b.getLinearVelocity() + ToBt(force) * b.getLinearFactor());
      break;
  }
  Wake(*state_);
}

void RigidBody::AddTorque(Vec3 torque, ForceMode mode) {
  if (!state_ || kinematic_) return;
  btRigidBody& b = *state_->body;
  switch (mode) {
    case ForceMode::Force:
      b.applyTorque(ToBt(torque));
      break;
    case ForceMode::Acceleration:
      // Applied as dw = a * dt when the step's length is known.
      state_->pendingAngularAcceleration += torque;
      state_->hasPendingAngular = true;
      break;
    case ForceMode::Impulse:
      b.applyTorqueImpulse(ToBt(torque));
      break;
    case ForceMode::VelocityChange:
      b.setAngularVelocity(b.getAngularVelocity() + ToBt(torque) * b.getAngularFactor());
      break;
  }
  Wake(*state_);
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode) {
  if (!state_) {
    // With no Bullet body the position is dropped and no spin results.
    AddForce(force, mode);
    return;
  }
  if (kinematic_) return;
  btRigidBody& b = *state_->body;
  const btVector3 arm = ToBt(worldPosition) - b.getCenterOfMassPosition();
  const float mass = std::max(mass_, 1e-6f);
  switch (mode) {
    case ForceMode::Force:
      b.applyForce(ToBt(force), arm);
      break;
    case ForceMode::Acceleration:
      b.applyForce(ToBt(force * mass), arm);
      break;
    case ForceMode::Impulse:
      b.applyImpulse(ToBt(force), arm);
      break;
    case ForceMode::VelocityChange:
      // With free axes, 3 m/s on 1000 kg is an impulse of 3000, which gives the centre 3 m/s, plus
      // spin from the arm.
      b.applyImpulse(ToBt(force * mass), arm);
      break;
  }
  Wake(*state_);
}

void RigidBody::SetSleepAllowed(bool allowed) {
  // A body already asleep stays asleep, as ApplyActivation leaves ISLAND_SLEEPING alone; WakeUp
  // ends it.
  sleepAllowed_ = allowed;
  if (state_) WorldImpl::ApplyActivation(*state_);
}

void RigidBody::Sleep() {
  if (!state_ || kinematic_) return;
  btRigidBody& b = *state_->body;
  b.setLinearVelocity(btVector3(0, 0, 0));
  b.setAngularVelocity(btVector3(0, 0, 0));
  // Forced, because setActivationState would not replace DISABLE_DEACTIVATION, the state of a body
  // with `sleepAllowed_` off.
  b.forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::WakeUp() {
  if (!state_) return;
  // Leaving ISLAND_SLEEPING first lets ApplyActivation act; it then restores DISABLE_DEACTIVATION
  // if sleep is not allowed.
  state_->body->forceActivationState(ACTIVE_TAG);
  state_->body->setDeactivationTime(0);
  WorldImpl::ApplyActivation(*state_);
}

bool RigidBody::isSleeping() const {
  return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::SetContinuousCollision(bool on) {
  continuousCollision_ = on;
  if (state_) WorldImpl::ApplyCcd(*state_);
}

}  // namespace gridline
