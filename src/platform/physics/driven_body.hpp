#pragma once

#include "platform/math/vec3.hpp"
#include "platform/physics/body_dynamics.hpp"

namespace gridline {

class RigidBody;

// What platform code that works out a body's forces itself (the car's tyres) needs of the
// simulation: whether the body moves, how it answers impulses, and one push per step. Unlike
// RigidBody::AddForce, a push never wakes the body; the caller decides that.
class DrivenBody {
 public:
  explicit DrivenBody(RigidBody& body) : body_(&body) {}

  // Dynamic and in its world's simulation now.
  bool simulated() const;
  // In the simulation and not asleep.
  bool awake() const;
  // The body as the simulation holds it now. Only while in the simulation.
  BodyDynamics dynamics() const;
  // Keeps the sphere swept for continuous collision no wider than `metres` (m).
  void CapSweptSphereRadius(float metres);
  // `force` (N, at the centre of mass) and `torque` (N·m), over the next step, through the
  // body's axis locks. Only while in the simulation.
  void Push(Vec3 force, Vec3 torque);

 private:
  RigidBody* body_;
};

}  // namespace gridline
