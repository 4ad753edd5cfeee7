/*
 * Measures a wheel's footing with one suspension ray and turns the wheel to suit; no force is
 * applied to a body here. UpdateContact fills contact_, the driving VehiclePhysics feeds that to
 * the tyre solver, and ApplyTyreResult writes the answer back and spins the wheel through Roll.
 * The steer angle has to be set before UpdateContact, which derives the contact's directions from
 * it, and ApplyTyreResult has to come after, since it writes into that same contact. Without an
 * enabled driver, FixedUpdate refreshes the contact itself and lets the wheel roll with the
 * ground.
 */
#include "platform/vehicle/wheel_collider.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/physics/collider.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/time.hpp"
#include "platform/vehicle/vehicle_physics.hpp"

namespace gridline {

namespace {

bool CastIgnoring(Scene& scene, const RigidBody* ignore, Vec3 from, Vec3 to, RaycastHit& hit,
                  bool hitTriggers) {
  return scene.physics().Linecast(from, to, hit, kAllLayers, hitTriggers, ignore);
}

constexpr float kRpmPerRadPerSecond = 60.0f / (2.0f * 3.14159265f);
constexpr float kDegPerRad = 180.0f / 3.14159265f;
// Spin left after t seconds in the air is exp(-0.7 t), so about half remains after one second.
constexpr float kAirSpinDecay = 0.7f;  // 1/s

}  // namespace

WheelCollider::WheelCollider(float radius, float suspensionDistance)
    : radius_(std::max(radius, 0.0f)), suspensionDistance_(std::max(suspensionDistance, 0.0f)) {}

// The driver, contact, spin and cached steering direction start at their defaults, so the copy is
// undriven until a VehiclePhysics registers it in RefreshWheels.
WheelCollider::WheelCollider(const WheelCollider& o)
    : Behaviour<WheelCollider>(o),
      radius_(o.radius_),
      suspensionDistance_(o.suspensionDistance_),
      stiffness_(o.stiffness_),
      damping_(o.damping_),
      forwardFriction_(o.forwardFriction_),
      sidewaysFriction_(o.sidewaysFriction_),
      steerAngle_(o.steerAngle_),
      motorTorque_(o.motorTorque_),
      brakeTorque_(o.brakeTorque_) {}

// Zero is a legal radius: Roll then gives 0 rpm instead of dividing by it.
void WheelCollider::SetRadius(float metres) {
  radius_ = std::max(metres, 0.0f);
}
void WheelCollider::SetSuspensionDistance(float metres) {
  suspensionDistance_ = std::max(metres, 0.0f);
}
void WheelCollider::SetSuspensionStiffness(float newtonsPerMetre) {
  stiffness_ = std::max(newtonsPerMetre, 0.0f);
}
void WheelCollider::SetSuspensionDamping(float newtonSecondsPerMetre) {
  damping_ = std::max(newtonSecondsPerMetre, 0.0f);
}
void WheelCollider::SetBrakeTorque(float newtonMetres) {
  brakeTorque_ = std::max(newtonMetres, 0.0f);
}

// The collider is looked up through a reference at call time, so callers check it for null, as
// MovingGround does; the friction is the value stored at the hit.
bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!contact_.grounded) return false;
  hit.point = contact_.point;
  hit.normal = contact_.normal;
  hit.forwardDir = contact_.forward;
  hit.sidewaysDir = contact_.sideways;
  hit.force = contact_.load;
  hit.forwardSlip = contact_.forwardSlip;
  hit.sidewaysSlip = contact_.sidewaysSlip;
  hit.collider = ground_.get();
  hit.staticFriction = groundStaticFriction_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  // Between steps (or before the first) the mount is where the transform says.
  const WorldPose pose = transform().worldPose();
  const Vec3 up = pose.rotation * Vec3::Up();
  position = pose.position - up * (suspensionDistance_ - compression_);
  // Read right to left: spin about the axle first, then steer, then the mount's rotation. Swapping
  // spin and steer would make the steering axis tumble with the wheel.
  rotation = pose.rotation * Quat::AngleAxis(steerAngle_, Vec3::Up()) *
             Quat::AngleAxis(spinDegrees_, Vec3::Right());
}

bool WheelCollider::CastRay(RaycastHit& hit, bool hitTriggers) const {
  const WorldPose pose = transform().worldPose();
  const Vec3 down = pose.rotation * Vec3{0, -1, 0};
  const float reach = suspensionDistance_ + radius_;
  // Written as a negated test so that a NaN reach is rejected along with zero.
  if (!(reach > 0)) return false;
  return CastIgnoring(object().scene(), attachedRigidbody(), pose.position,
                      pose.position + down * reach, hit, hitTriggers);
}

RigidBody* WheelCollider::attachedRigidbody() const {
  for (Object* o = &object(); o; o = o->parent()) {
    if (RigidBody* rb = o->GetComponent<RigidBody>()) return rb;
  }
  return nullptr;
}

VehiclePhysics* WheelCollider::driver() const {
  return driver_.get();
}

void WheelCollider::SetDriver(VehiclePhysics* driver) {
  driver_ = ComponentRef<VehiclePhysics>(driver);
}

// A paused VehiclePhysics that is still enabled counts as driving, so its wheels keep their last
// contact and do not turn.
bool WheelCollider::drivenByVehicle() const {
  const VehiclePhysics* v = driver_.get();
  return v && v->isActiveAndEnabled();
}

void WheelCollider::FixedUpdate() {
  if (drivenByVehicle()) return;
  UpdateContact(attachedRigidbody());
  RollWithGround(time().fixedDeltaTime);
}

void WheelCollider::RollWithGround(float dt) {
  Roll(contact_.grounded ? contact_.rollingSpeed : 0, dt);
}

// Replaces the spring and damper load from UpdateContact with the solver's. In the air the slips
// and load stay at the zeros ClearContact left.
void WheelCollider::ApplyTyreResult(const TyreResult& result, float dt) {
  SetBrakeTorque(result.brakeTorque);
  SetMotorTorque(result.motorTorque);
  if (contact_.grounded) {
    contact_.forwardSlip = result.forwardSlip;
    contact_.sidewaysSlip = result.sidewaysSlip;
    contact_.load = result.load;
    contact_.sidewaysForce = result.sidewaysForce;
  }
  Roll(result.surfaceSpeed, dt);
}

void WheelCollider::Roll(float surfaceSpeed, float dt) {
  if (contact_.grounded) {
    // At 10 m/s a 0.34 m wheel turns at 29.4 rad/s, about 281 rpm.
    rpm_ = radius_ > 0 ? surfaceSpeed / radius_ * kRpmPerRadPerSecond : 0;
  } else {
    rpm_ *= std::exp(-kAirSpinDecay * dt);  // a lifted wheel runs down
  }
  // Wrapping keeps the angle small enough for float precision over a long drive; fmod keeps the
  // sign, so reversing gives negative angles.
  spinDegrees_ = std::fmod(spinDegrees_ + rpm_ / kRpmPerRadPerSecond * kDegPerRad * dt, 360.0f);
}

void WheelCollider::OnDisable() {
  ClearContact();
}

void WheelCollider::ClearContact() {
  // The point, directions and last sideways force are left as they were: nothing reads them in
  // the air.
  contact_.grounded = false;
  compression_ = 0;
  contact_.overTravel = 0;
  contact_.load = 0;
  contact_.forwardSlip = 0;
  contact_.sidewaysSlip = 0;
  ground_.Reset();
  groundStaticFriction_ = 0;
  contact_.rollingSpeed = 0;
  contact_.sideSpeed = 0;
}

Vec3 WheelCollider::SteeredForward() {
  const auto bits = std::bit_cast<std::uint32_t>(steerAngle_);
  // The flag is needed because steeredFor_ starts at 0, which is also the bit pattern of angle 0:
  // without it the first call at that angle would return a direction never worked out.
  if (!steeredKnown_ || bits != steeredFor_) {
    steeredKnown_ = true;
    steeredFor_ = bits;
    steeredForward_ = Quat::AngleAxis(steerAngle_, Vec3::Up()) * Vec3::Forward();
  }
  return steeredForward_;
}

void WheelCollider::UpdateContact(const RigidBody* body) {
  const WorldPose pose = transform().worldPose();
  const Vec3 mount = pose.position;  // the suspension top
  const Vec3 up = pose.rotation * Vec3::Up();
  const float reach = suspensionDistance_ + radius_;
  RaycastHit hit;
  if (!(reach > 0) ||
      !CastIgnoring(object().scene(), body, mount, mount - up * reach, hit, false)) {
    ClearContact();
    contact_.sidewaysForce = 0;
    return;
  }
  WheelContact& c = contact_;
  c.grounded = true;
  // With reach 0.25 + 0.34 = 0.59 m, a hit at 0.50 m gives 0.09 m of compression. A hit at 0.30 m
  // gives raw 0.29 m: compression stops at 0.25 and the other 0.04 becomes overTravel.
  const float raw = reach - hit.distance;
  compression_ = std::clamp(raw, 0.0f, suspensionDistance_);
  c.overTravel = std::max(raw - suspensionDistance_, 0.0f);
  c.point = hit.point;
  c.normal = hit.normal;
  ground_ = ComponentRef<Collider>(hit.collider);
  groundStaticFriction_ = hit.collider->material().staticFriction;

  // Rolling direction: the steered wheel's forward laid onto the ground.
  const Vec3 wheelForward = pose.rotation * SteeredForward();
  Vec3 f = wheelForward - c.normal * Dot(wheelForward, c.normal);
  // With the normal almost along the wheel's forward, the projection is too short to normalize
  // into a meaningful direction.
  if (SqrMagnitude(f) < 1e-8f) f = Cross(pose.rotation * Vec3::Right(), c.normal);  // on a wall
  c.forward = Normalized(f);
  c.sideways = Cross(c.normal, c.forward);

  // Suspension speed from how fast the mount closes on the ground.
  Vec3 closing;
  if (body) closing = body->GetPointVelocity(mount);
  if (const RigidBody* other = hit.collider->attachedRigidbody(); other && other != body) {
    closing -= other->GetPointVelocity(c.point);
  }
  const float compressionSpeed = -Dot(closing, up);
  // At 35000 N/m and 4500 N s/m, 0.09 m compressed and closing at 0.2 m/s gives 3150 + 900 = 4050
  // N. Extending at 1 m/s would give -1350 N, which is clamped to 0 so the suspension never pulls
  // the car down.
  c.load = std::max(stiffness_ * compression_ + damping_ * compressionSpeed, 0.0f);

  // How the tyre moves over the ground before this step's forces.
  Vec3 slide;
  // Taken at the contact point rather than the mount, so the body's pitch and roll rates count at
  // road level. Subtracting the ground's velocity leaves a car carried along by a moving platform
  // with no rolling speed.
  if (body) slide = body->GetPointVelocity(c.point);
  if (const RigidBody* other = hit.collider->attachedRigidbody(); other && other != body) {
    slide -= other->GetPointVelocity(c.point);
  }
  c.rollingSpeed = Dot(slide, c.forward);
  c.sideSpeed = Dot(slide, c.sideways);
}

}  // namespace gridline
