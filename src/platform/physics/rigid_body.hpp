#pragma once

#include "platform/math/vec3.hpp"
#include "platform/physics/force_mode.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

namespace physics_detail {
struct BodyState;
class WorldImpl;
}  // namespace physics_detail

// A simulated body. Its shape is made of the colliders on its object and on descendants that
// have no RigidBody of their own. Dynamic bodies write their pose back to the transform after
// every step; kinematic ones follow their transform and are pushed by nothing.
//
// Settings can be changed at any time, also before the body wakes. Velocities are m/s and rad/s
// in world space; the centre of mass is in metres along the object's local axes, unscaled.
class RigidBody final : public Behaviour<RigidBody> {
 public:
  RigidBody() = default;
  explicit RigidBody(float mass) : mass_(mass) {}
  // Copies settings and velocities; the copy makes its own body when it wakes.
  RigidBody(const RigidBody& o);
  ~RigidBody() override;

  float mass() const { return mass_; }
  void SetMass(float kg);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);
  // Velocity of the body at a world point, rotation included.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);

  // Locks all rotation; the per-axis factors below are kept for when it is released.
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // Per world axis: 1 turns freely, 0 never turns about that axis.
  Vec3 angularFactor() const { return angularFactor_; }
  void SetAngularFactor(Vec3 factor);
  // Per world axis: 0 locks movement along that axis.
  Vec3 linearFactor() const { return linearFactor_; }
  void SetLinearFactor(Vec3 factor);

  // Exponential decay rates (1/s): velocity falls by exp(-drag * t) with no other force.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  Vec3 centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(Vec3 local);
  Vec3 worldCenterOfMass() const;

  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPosition, ForceMode mode = ForceMode::Force);

  // Off by default: a car waiting on the grid must not fall asleep.
  bool sleepAllowed() const { return sleepAllowed_; }
  void SetSleepAllowed(bool allowed);
  // Stops the body until WakeUp, a velocity or force, or a hit from a moving body.
  void Sleep();
  void WakeUp();
  bool isSleeping() const;

  // Swept collision against static geometry for fast bodies; on by default.
  bool continuousCollision() const { return continuousCollision_; }
  void SetContinuousCollision(bool on);

  bool inWorld() const { return state_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class physics_detail::WorldImpl;

  float mass_ = 1.0f;
  Vec3 velocity_;
  Vec3 angularVelocity_;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool freezeRotation_ = false;
  Vec3 angularFactor_ = Vec3::One();
  Vec3 linearFactor_ = Vec3::One();
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  Vec3 centerOfMass_;
  bool sleepAllowed_ = false;
  bool continuousCollision_ = true;
  bool wantsWorld_ = false;
  physics_detail::BodyState* state_ = nullptr;
};

}  // namespace gridline
