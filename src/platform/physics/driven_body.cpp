/*
 * Reads a body's state straight from its Bullet body and feeds forces back in, converting vectors
 * on the way. The Bullet body is looked up afresh in each call, so no pointer to it outlives the
 * body's stay in the world. The two yes-or-no queries accept a missing Bullet body, while the rest
 * go through an assert.
 */
#include "platform/physics/driven_body.hpp"

#include "platform/debug/assert.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/physics/rigid_body.hpp"

namespace gridline {

using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::WorldImpl;

namespace {
Matrix3Rows RowsOf(const btMatrix3x3& m) {
  return {FromBt(m.getRow(0)), FromBt(m.getRow(1)), FromBt(m.getRow(2))};
}

// The Bullet body of a body the caller knows to be in the simulation.
btRigidBody& Simulated(const RigidBody& rb) {
  btRigidBody* bt = WorldImpl::BulletBodyOf(rb);
  GRIDLINE_ASSERT(bt, "DrivenBody used on a body out of the simulation");
  return *bt;
}
}  // namespace

bool DrivenBody::simulated() const {
  const btRigidBody* bt = WorldImpl::BulletBodyOf(*body_);
  // A body can have a Bullet body and still be out of the dynamics world, hence isInWorld() as
  // well.
  return bt && !body_->isKinematic() && bt->isInWorld();
}

bool DrivenBody::awake() const {
  const btRigidBody* bt = WorldImpl::BulletBodyOf(*body_);
  return bt && bt->isActive();
}

BodyDynamics DrivenBody::dynamics() const {
  const btRigidBody& bt = Simulated(*body_);
  BodyDynamics d;
  d.inverseMass = bt.getInvMass();
  d.inverseInertia = RowsOf(bt.getInvInertiaTensorWorld());
  d.linearFactor = FromBt(bt.getLinearFactor());
  d.angularFactor = FromBt(bt.getAngularFactor());
  d.centerOfMass = FromBt(bt.getCenterOfMassPosition());
  d.velocity = FromBt(bt.getLinearVelocity());
  d.angularVelocity = FromBt(bt.getAngularVelocity());
  // Bullet returns the acceleration here, not the force.
  d.gravity = FromBt(bt.getGravity());
  return d;
}

void DrivenBody::CapSweptSphereRadius(float metres) {
  btRigidBody& bt = Simulated(*body_);
  // Only ever lowers the radius: with a cap of 0.3, 0.5 becomes 0.3 and 0.2 stays.
  if (bt.getCcdSweptSphereRadius() > metres) bt.setCcdSweptSphereRadius(metres);
}

void DrivenBody::Push(Vec3 force, Vec3 torque) {
  btRigidBody& bt = Simulated(*body_);
  // Bullet adds to running totals, so several pushes before a step sum up.
  bt.applyCentralForce(ToBt(force));
  bt.applyTorque(ToBt(torque));
}

}  // namespace gridline
