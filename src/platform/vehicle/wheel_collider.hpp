#pragma once

#include <cstdint>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/tyre_solver.hpp"
#include "platform/vehicle/wheel_contact.hpp"
#include "platform/vehicle/wheel_friction_curve.hpp"

namespace gridline {

class Collider;
class RigidBody;
class VehiclePhysics;

// The contact of a grounded wheel, as of the last physics step.
struct WheelHit {
  Vec3 point;        // m, world: where the ray met the ground
  Vec3 normal;       // unit, world: the ground's normal there
  Vec3 forwardDir;   // unit, world: the wheel's rolling direction along the ground
  Vec3 sidewaysDir;  // unit, world: to the wheel's right along the ground
  float force = 0;   // N, suspension load
  // Longitudinal: share of extra wheel speed over ground speed (0 rolling, > 0 spinning).
  float forwardSlip = 0;
  // Sideways: sideways speed over rolling speed (tangent of the slip angle), signed.
  float sidewaysSlip = 0;
  Collider* collider = nullptr;  // the ground's collider
  float staticFriction = 0;      // of that collider's material, read when it was hit
};

// One wheel of a car: a ray from its object's position (the top of the suspension) along the
// object's down axis, `suspensionDistance + radius` long. The ray ignores the colliders of the
// wheel's own body, trigger volumes and the ignore-raycast layer.
//
// Forces come from the body's VehiclePhysics, which steps all its wheels together once per
// physics step. A wheel no enabled VehiclePhysics drives still refreshes its ground contact each
// step, without pushing anything. A disabled wheel has no contact and pushes nothing.
//
// Units: m, N, N·m, N/m, N·s/m; steer angle in degrees (positive turns right); rpm.
class WheelCollider final : public Behaviour<WheelCollider> {
 public:
  WheelCollider() = default;
  WheelCollider(float radius, float suspensionDistance);
  // Copies settings and inputs; the contact is found again by the copy.
  WheelCollider(const WheelCollider& o);

  float radius() const { return radius_; }
  void SetRadius(float metres);
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float metres);
  float suspensionStiffness() const { return stiffness_; }
  void SetSuspensionStiffness(float newtonsPerMetre);
  float suspensionDamping() const { return damping_; }
  void SetSuspensionDamping(float newtonSecondsPerMetre);

  const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
  void SetForwardFriction(const WheelFrictionCurve& curve) { forwardFriction_ = curve; }
  const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
  void SetSidewaysFriction(const WheelFrictionCurve& curve) { sidewaysFriction_ = curve; }

  // Inputs, usually written by the VehiclePhysics every step.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees) { steerAngle_ = degrees; }
  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float newtonMetres) { motorTorque_ = newtonMetres; }
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float newtonMetres);

  // State after the last step.
  bool isGrounded() const { return contact_.grounded; }
  // Fills `hit` and returns true when grounded; leaves it alone otherwise.
  bool GetGroundHit(WheelHit& hit) const;
  float rpm() const { return rpm_; }
  // m, 0 at full extension up to suspensionDistance.
  float compression() const { return compression_; }
  // Where the wheel's centre is and how it is turned (steer and spin), for wheel meshes.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  // Degrees (-360 .. 360) the wheel has turned about its axle, as GetWorldPose turns it.
  float spinDegrees() const { return spinDegrees_; }

  // The suspension ray cast now, from where the colliders are after the last step: from the
  // wheel's position along its down axis, suspensionDistance + radius long, ignoring the own
  // body's colliders. Triggers are hit only with `hitTriggers`.
  bool CastRay(RaycastHit& hit, bool hitTriggers = false) const;

  // The nearest RigidBody on this object or above.
  RigidBody* attachedRigidbody() const;

  // For the VehiclePhysics that drives the wheel, once per physics step: it registers itself,
  // casts the wheel's suspension, reads the contact, solves the tyres and hands each wheel its
  // result, or lets the wheels roll with the ground while the body does not move.
  VehiclePhysics* driver() const;
  void SetDriver(VehiclePhysics* driver);
  // Casts and measures the suspension. `body` may be null (a wheel on nothing that moves): the
  // ray skips its colliders and the contact's speeds are relative to it.
  void UpdateContact(const RigidBody* body);
  const WheelContact& contact() const { return contact_; }
  // Takes the torques, the tyre's answer for a grounded wheel, and turns the wheel for `dt`.
  void ApplyTyreResult(const TyreResult& result, float dt);
  // Turns the wheel for `dt` at the ground's speed under it: nothing else turns it.
  void RollWithGround(float dt);

  void FixedUpdate() override;
  void OnDisable() override;

 private:
  void ClearContact();
  // Sets rpm from the tyre's speed over the ground (m/s) and turns the wheel for `dt`.
  void Roll(float surfaceSpeed, float dt);
  bool drivenByVehicle() const;

  // Settings.
  float radius_ = 0.34f;
  float suspensionDistance_ = 0.25f;
  float stiffness_ = 35000;
  float damping_ = 4500;
  WheelFrictionCurve forwardFriction_;
  WheelFrictionCurve sidewaysFriction_{0.15f, 1.0f, 0.5f, 1.0f, 1.0f};

  // Inputs.
  float steerAngle_ = 0;
  // The steered wheel's forward in the mount's frame, and the angle it was worked out for (its
  // bits: -0 and 0 turn to different zeros).
  Vec3 SteeredForward();
  bool steeredKnown_ = false;
  std::uint32_t steeredFor_ = 0;
  Vec3 steeredForward_;
  float motorTorque_ = 0;
  float brakeTorque_ = 0;

  // Contact and state, refreshed every step.
  ComponentRef<VehiclePhysics> driver_;
  WheelContact contact_;
  float compression_ = 0;
  ComponentRef<Collider> ground_;
  float groundStaticFriction_ = 0;
  float rpm_ = 0;
  float spinDegrees_ = 0;
};

}  // namespace gridline
