#include "platform/vehicle/wheel_collider.hpp"

#include <algorithm>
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
constexpr float kAirSpinDecay = 0.7f;  // 1/s

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    value = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
  } else if (s < asymptoteSlip) {
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    value = asymptoteValue;
  }
  return std::max(value, 0.0f) * std::max(stiffness, 0.0f);
}

float WheelFrictionCurve::peak() const {
  return std::max(std::max(extremumValue, asymptoteValue), 0.0f) * std::max(stiffness, 0.0f);
}

WheelCollider::WheelCollider(float radius, float suspensionDistance)
    : radius_(std::max(radius, 0.0f)), suspensionDistance_(std::max(suspensionDistance, 0.0f)) {}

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

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_) return false;
  hit.point = point_;
  hit.normal = normal_;
  hit.forwardDir = forward_;
  hit.sidewaysDir = sideways_;
  hit.force = load_;
  hit.forwardSlip = forwardSlip_;
  hit.sidewaysSlip = sidewaysSlip_;
  hit.collider = ground_.get();
  hit.staticFriction = groundStaticFriction_;
  return true;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  // Between steps (or before the first) the mount is where the transform says.
  const WorldPose pose = transform().worldPose();
  const Vec3 up = pose.rotation * Vec3::Up();
  position = pose.position - up * (suspensionDistance_ - compression_);
  rotation = pose.rotation * Quat::AngleAxis(steerAngle_, Vec3::Up()) *
             Quat::AngleAxis(spinDegrees_, Vec3::Right());
}

bool WheelCollider::CastRay(RaycastHit& hit, bool hitTriggers) const {
  const WorldPose pose = transform().worldPose();
  const Vec3 down = pose.rotation * Vec3{0, -1, 0};
  const float reach = suspensionDistance_ + radius_;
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

bool WheelCollider::drivenByVehicle() const {
  const VehiclePhysics* v = driver_.get();
  return v && v->isActiveAndEnabled();
}

void WheelCollider::FixedUpdate() {
  if (drivenByVehicle()) return;
  UpdateContact(attachedRigidbody());
  // Nothing turns an undriven wheel but the ground.
  Roll(grounded_ ? rollingSpeed_ : 0, time().fixedDeltaTime);
}

void WheelCollider::Roll(float surfaceSpeed, float dt) {
  if (grounded_) {
    rpm_ = radius_ > 0 ? surfaceSpeed / radius_ * kRpmPerRadPerSecond : 0;
  } else {
    rpm_ *= std::exp(-kAirSpinDecay * dt);  // a lifted wheel runs down
  }
  spinDegrees_ = std::fmod(spinDegrees_ + rpm_ / kRpmPerRadPerSecond * kDegPerRad * dt, 360.0f);
}

void WheelCollider::OnDisable() {
  ClearContact();
}

void WheelCollider::ClearContact() {
  grounded_ = false;
  compression_ = 0;
  overTravel_ = 0;
  compressionSpeed_ = 0;
  load_ = 0;
  forwardSlip_ = 0;
  sidewaysSlip_ = 0;
  ground_.Reset();
  groundStaticFriction_ = 0;
  rollingSpeed_ = 0;
  sideSpeed_ = 0;
}

void WheelCollider::UpdateContact(const RigidBody* body) {
  const WorldPose pose = transform().worldPose();
  mount_ = pose.position;
  mountRotation_ = pose.rotation;
  const Vec3 up = pose.rotation * Vec3::Up();
  const float reach = suspensionDistance_ + radius_;
  RaycastHit hit;
  if (!(reach > 0) ||
      !CastIgnoring(object().scene(), body, mount_, mount_ - up * reach, hit, false)) {
    ClearContact();
    lastSidewaysForce_ = 0;
    return;
  }
  grounded_ = true;
  const float raw = reach - hit.distance;
  compression_ = std::clamp(raw, 0.0f, suspensionDistance_);
  overTravel_ = std::max(raw - suspensionDistance_, 0.0f);
  point_ = hit.point;
  normal_ = hit.normal;
  ground_ = ComponentRef<Collider>(hit.collider);
  groundStaticFriction_ = hit.collider->material().staticFriction;

  // Rolling direction: the steered wheel's forward laid onto the ground.
  const Vec3 wheelForward =
      pose.rotation * (Quat::AngleAxis(steerAngle_, Vec3::Up()) * Vec3::Forward());
  Vec3 f = wheelForward - normal_ * Dot(wheelForward, normal_);
  if (SqrMagnitude(f) < 1e-8f) f = Cross(pose.rotation * Vec3::Right(), normal_);  // on a wall
  forward_ = Normalized(f);
  sideways_ = Cross(normal_, forward_);

  // Suspension speed from how fast the mount closes on the ground.
  Vec3 closing;
  if (body) closing = body->GetPointVelocity(mount_);
  if (const RigidBody* other = hit.collider->attachedRigidbody(); other && other != body) {
    closing -= other->GetPointVelocity(point_);
  }
  compressionSpeed_ = -Dot(closing, up);
  load_ = std::max(stiffness_ * compression_ + damping_ * compressionSpeed_, 0.0f);

  // How the tyre moves over the ground before this step's forces.
  Vec3 slide;
  if (body) slide = body->GetPointVelocity(point_);
  if (const RigidBody* other = hit.collider->attachedRigidbody(); other && other != body) {
    slide -= other->GetPointVelocity(point_);
  }
  rollingSpeed_ = Dot(slide, forward_);
  sideSpeed_ = Dot(slide, sideways_);
}

}  // namespace gridline
