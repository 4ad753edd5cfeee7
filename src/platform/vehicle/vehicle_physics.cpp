#include "platform/vehicle/vehicle_physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.hpp"
#include "platform/physics/driven_body.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/time/time.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

namespace {

constexpr float kRadPerDeg = 3.14159265f / 180.0f;
constexpr float kDegPerRad = 180.0f / 3.14159265f;

// Steering input units per second the wheels can turn by: lock to lock in half a second.
constexpr float kSteerRate = 4.0f;
// The body's swept sphere takes this share of the centre of mass's clearance over the road.
constexpr float kCcdClearanceShare = 0.8f;
constexpr float kMinCcdRadius = 0.05f;  // m

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

// The body under a grounded wheel when it is some other body, which the tyres push back.
RigidBody* MovingGround(const WheelCollider& wheel, const RigidBody& own) {
  WheelHit hit;
  if (!wheel.GetGroundHit(hit) || !hit.collider) return nullptr;
  RigidBody* other = hit.collider->attachedRigidbody();
  return other != &own ? other : nullptr;
}

}  // namespace

VehiclePhysics::VehiclePhysics(const VehicleSettings& settings, bool frontWheelDrive)
    : settings_(settings), frontWheelDrive_(frontWheelDrive) {}

VehiclePhysics::VehiclePhysics(const VehiclePhysics& o)
    : Behaviour<VehiclePhysics>(o),
      settings_(o.settings_),
      frontWheelDrive_(o.frontWheelDrive_),
      steer_(o.steer_),
      throttle_(o.throttle_),
      brake_(o.brake_),
      handbrake_(o.handbrake_),
      audioEnabled_(o.audioEnabled_),
      tyreEffectsEnabled_(o.tyreEffectsEnabled_) {}

void VehiclePhysics::SetSteerInput(float steer) {
  steer_ = std::clamp(steer, -1.0f, 1.0f);
}
void VehiclePhysics::SetThrottleInput(float throttle) {
  throttle_ = std::clamp(throttle, -1.0f, 1.0f);
}
void VehiclePhysics::SetBrakeInput(float brake) {
  brake_ = std::clamp(brake, 0.0f, 1.0f);
}
void VehiclePhysics::SetHandbrakeInput(float handbrake) {
  handbrake_ = std::clamp(handbrake, 0.0f, 1.0f);
}
void VehiclePhysics::SetInputs(float steer, float throttle, float brake, float handbrake) {
  SetSteerInput(steer);
  SetThrottleInput(throttle);
  SetBrakeInput(brake);
  SetHandbrakeInput(handbrake);
}

float VehiclePhysics::currentSpeed() const {
  const RigidBody* rb = body();
  if (!rb) return 0;
  return Dot(rb->velocity(), transform().forward()) * kKmhPerMps;
}

bool VehiclePhysics::audioAudible() const {
  return audioEnabled_ && !paused_ && isActiveAndEnabled();
}

void VehiclePhysics::SetAudioEnabled(bool on) {
  audioEnabled_ = on;
  if (!on) audio_.Silence();
}

AudioSource* VehiclePhysics::engineAudio() const {
  return audio_.engine();
}
AudioSource* VehiclePhysics::skidAudio() const {
  return audio_.skid();
}
AudioSource* VehiclePhysics::impactAudio() const {
  return audio_.impact();
}

int VehiclePhysics::groundedWheelCount() const {
  int n = 0;
  for (const WheelSlot& s : wheels_) {
    if (const WheelCollider* w = s.wheel.get(); w && w->isGrounded()) ++n;
  }
  return n;
}

WheelCollider* VehiclePhysics::wheel(std::size_t i) const {
  return i < wheels_.size() ? wheels_[i].wheel.get() : nullptr;
}

bool VehiclePhysics::wheelDriven(std::size_t i) const {
  return i < wheels_.size() && wheels_[i].front == frontWheelDrive_;
}

RigidBody* VehiclePhysics::body() const {
  if (RigidBody* rb = body_.get()) return rb;
  return object().GetComponent<RigidBody>();
}

void VehiclePhysics::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) audio_.Silence();
}

void VehiclePhysics::RefreshWheels() {
  RigidBody* rb = object().GetComponent<RigidBody>();
  body_ = ComponentRef<RigidBody>(rb);
  for (WheelSlot& s : wheels_) {
    if (WheelCollider* w = s.wheel.get(); w && w->driver() == this) w->SetDriver(nullptr);
  }
  wheels_.clear();
  for (WheelCollider* w : object().GetComponentsInChildren<WheelCollider>(true)) {
    if (w->attachedRigidbody() != rb) continue;  // a wheel of some other body below us
    WheelSlot slot;
    slot.wheel = ComponentRef<WheelCollider>(w);
    wheels_.push_back(slot);
  }
  tyreWheels_.clear();
  tyreWheels_.reserve(wheels_.size());
  tyreInputs_.clear();
  tyreInputs_.reserve(wheels_.size());
  tyreResults_.clear();
  tyreResults_.reserve(wheels_.size());

  // Axles from where the wheels sit in the car's frame.
  std::vector<Vec3> local(wheels_.size());
  float midZ = 0;
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    local[i] = transform().InverseTransformPoint(wheels_[i].wheel->transform().position());
    midZ += local[i].z;
  }
  if (!wheels_.empty()) midZ /= static_cast<float>(wheels_.size());
  float frontZ = 0, rearZ = 0, frontLeftX = 0, frontRightX = 0;
  int fronts = 0, rears = 0, frontLefts = 0, frontRights = 0;
  for (std::size_t i = 0; i < wheels_.size(); ++i) {
    WheelSlot& s = wheels_[i];
    s.front = local[i].z > midZ + 1e-4f;
    s.left = local[i].x < 0;
    if (s.front) {
      frontZ += local[i].z;
      ++fronts;
      (s.left ? frontLeftX : frontRightX) += local[i].x;
      ++(s.left ? frontLefts : frontRights);
    } else {
      rearZ += local[i].z;
      ++rears;
    }
  }
  wheelBase_ =
      fronts && rears ? frontZ / static_cast<float>(fronts) - rearZ / static_cast<float>(rears) : 0;
  trackWidth_ = frontLefts && frontRights ? frontRightX / static_cast<float>(frontRights) -
                                                frontLeftX / static_cast<float>(frontLefts)
                                          : 0;
  // Lowest the road can come under the centre of mass: each wheel's bottom at full bump.
  ccdRadius_ = 0;
  if (rb && !wheels_.empty()) {
    float clearance = 1e9f;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
      clearance =
          std::min(clearance, rb->centerOfMass().y - (local[i].y - wheels_[i].wheel->radius()));
    }
    ccdRadius_ = std::max(kCcdClearanceShare * clearance, kMinCcdRadius);
  }
  for (WheelSlot& s : wheels_)
    s.wheel->SetDriver(this);
}

void VehiclePhysics::Start() {
  started_ = true;
  RefreshWheels();
}

void VehiclePhysics::OnDisable() {
  audio_.Silence();
  // The wheels carry on measuring the ground on their own; nothing drives them any more.
  for (WheelSlot& s : wheels_) {
    if (WheelCollider* w = s.wheel.get()) {
      w->SetMotorTorque(0);
      w->SetBrakeTorque(0);
    }
  }
}

float VehiclePhysics::SteerLimit(float speedKmh) const {
  const float top = std::max(settings_.maxForwardSpeed, kMinTopSpeed);
  const float t = std::clamp(std::fabs(speedKmh) / top, 0.0f, 1.0f);
  // Quadratic, so parking and hairpin speeds keep nearly the full lock.
  return settings_.maxSteerAngle +
         (settings_.highSpeedSteerAngle - settings_.maxSteerAngle) * t * t;
}

void VehiclePhysics::FixedUpdate() {
  if (paused_) return;
  Step();
  if (started_ && audioEnabled_) audio_.Update(*this, body(), pushedStep_ == time().fixedStepCount);
}

void VehiclePhysics::Step() {
  if (!started_) return;
  for (const WheelSlot& s : wheels_) {
    if (!s.wheel) {
      RefreshWheels();  // a wheel was destroyed
      break;
    }
  }
  RigidBody* rb = body();
  if (!rb) return;
  Simulate(*rb, time().fixedDeltaTime);
}

void VehiclePhysics::Simulate(RigidBody& rb, float dt) {
  DrivenBody driven(rb);
  const WorldPose pose = transform().worldPose();
  const Vec3 forward = pose.rotation * Vec3::Forward();
  const float forwardSpeed = Dot(rb.velocity(), forward);  // m/s

  // Steering follows the input at a rack's pace rather than in one jump, which would flick the
  // tail of a car at speed out. One angle for the axle, spread over its wheels so that each
  // rolls round the same centre on the rear axle's line.
  const float maxStep = kSteerRate * dt;
  steerPosition_ += std::clamp(steer_ - steerPosition_, -maxStep, maxStep);
  steerAngle_ = steerPosition_ * SteerLimit(forwardSpeed * kKmhPerMps);
  float innerAngle = std::fabs(steerAngle_), outerAngle = innerAngle;
  if (innerAngle > 0.01f && wheelBase_ > 0 && trackWidth_ > 0) {
    const float radius = wheelBase_ / std::tan(innerAngle * kRadPerDeg);
    innerAngle = std::atan2(wheelBase_, std::max(radius - trackWidth_ / 2, 0.01f)) * kDegPerRad;
    outerAngle = std::atan2(wheelBase_, radius + trackWidth_ / 2) * kDegPerRad;
  }
  const bool turningRight = steerAngle_ > 0;

  tyreWheels_.clear();
  tyreInputs_.clear();
  for (const WheelSlot& s : wheels_) {
    WheelCollider* w = s.wheel.get();
    if (!w || !w->isActiveAndEnabled()) continue;
    if (s.front) {
      const bool inner = s.left != turningRight;
      w->SetSteerAngle(Sign(steerAngle_) * (inner ? innerAngle : outerAngle));
    } else {
      w->SetSteerAngle(0);
    }
    w->UpdateContact(&rb);
    TyreWheel& t = tyreInputs_.emplace_back();
    t.front = s.front;
    t.driven = s.front == frontWheelDrive_;
    t.radius = w->radius();
    t.forwardFriction = w->forwardFriction();
    t.sidewaysFriction = w->sidewaysFriction();
    t.contact = w->contact();
    RigidBody* ground = t.contact.grounded ? MovingGround(*w, rb) : nullptr;
    if (ground) t.groundVelocity = ground->GetPointVelocity(t.contact.point);
    tyreWheels_.push_back({w, ground});
  }

  const bool simulated = driven.simulated();
  if (simulated && !driven.awake() && (throttle_ != 0 || steer_ != 0)) rb.WakeUp();
  if (!simulated || !driven.awake()) {
    for (const SolvedWheel& s : tyreWheels_)
      s.wheel->RollWithGround(dt);
    return;
  }

  // The body's swept sphere must stay clear of the road the wheels ride on, or a dip ahead
  // reads as a wall and stops the car dead; the body layer sizes it for loose boxes.
  if (ccdRadius_ > 0) driven.CapSweptSphereRadius(ccdRadius_);

  tyreResults_.resize(tyreInputs_.size());
  const TyreCar car{.body = driven.dynamics(),
                    .forward = forward,
                    .settings = settings_,
                    .throttle = throttle_,
                    .brake = brake_,
                    .handbrake = handbrake_,
                    .dt = dt};
  const TyreForces total = SolveTyres(car, tyreInputs_, tyreResults_);
  for (std::size_t i = 0; i < tyreWheels_.size(); ++i) {
    const SolvedWheel& s = tyreWheels_[i];
    // The ground under a wheel, when it moves, is pushed back.
    if (s.ground)
      s.ground->AddForceAtPosition(tyreResults_[i].groundForce, s.wheel->contact().point);
    s.wheel->ApplyTyreResult(tyreResults_[i], dt);
  }
  driven.Push(total.force, total.torque);
  pushedStep_ = time().fixedStepCount;
}

}  // namespace gridline
