#include "platform/vehicle/vehicle_physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/driven_body.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

namespace {

constexpr float kRadPerDeg = 3.14159265f / 180.0f;
constexpr float kDegPerRad = 180.0f / 3.14159265f;
constexpr float kRadPerSecondPerRpm = 2 * 3.14159265f / 60;

// Below this the car is treated as having no top speed worth driving to (km/h).
constexpr float kMinTopSpeed = 0.1f;
// The drive fades out over the last 2 % below top speed, and the limiter pushes back fully 2 %
// above it: a real limit that still blends smoothly.
constexpr float kTopSpeedBand = 0.02f;
// Front axle's share of the brake force; the rest goes to the rear.
constexpr float kFrontBrakeShare = 0.6f;
// Share of the load a rolling tyre loses to rolling resistance.
constexpr float kRollingResistance = 0.015f;
// Slip is measured against at least this rolling speed (m/s), so it stays finite at rest.
constexpr float kMinSlipSpeed = 1.0f;
// Up to this rolling speed (m/s) a tyre holds sideways like static friction, so a parked car
// does not creep down a camber.
constexpr float kStaticGripSpeed = 2.0f;
// Share of the rear tyres' sideways grip a full handbrake takes away.
constexpr float kHandbrakeSideLoss = 0.5f;
// The rear tyres grip sideways this much harder than the fronts, as road cars are set up: at
// the limit the nose runs wide before the tail steps out.
constexpr float kRearSideGrip = 1.2f;
// How much of a bottomed-out suspension's over-travel is pushed out per step.
constexpr float kBumpStopRecovery = 0.2f;
constexpr int kSolverIterations = 8;
// Steering input units per second the wheels can turn by: lock to lock in half a second.
constexpr float kSteerRate = 4.0f;
// The body's swept sphere takes this share of the centre of mass's clearance over the road.
constexpr float kCcdClearanceShare = 0.8f;
constexpr float kMinCcdRadius = 0.05f;  // m

// Share of the drive force left at `x` = speed / top speed in the drive direction. `shape` sets
// how much of it survives to top speed (1: all of it), where it fades to zero.
float DriveCurve(float x, float shape) {
  if (x <= 0) return 1;
  if (x >= 1) return 0;
  const float s = std::clamp(shape, 0.05f, 1.0f);
  const float held = s + (1 - s) * (1 - x) * (1 - x);
  return held * std::min(1.0f, (1 - x) / kTopSpeedBand);
}

// How the body answers an impulse at `arm` along `dir`, with its axis locks.
struct BodyResponse {
  float invMass;
  Matrix3Rows invInertia;
  Vec3 linearFactor, angularFactor;

  Vec3 Linear(Vec3 impulse) const { return Scale(impulse, linearFactor) * invMass; }
  Vec3 Angular(Vec3 angularImpulse) const {
    return invInertia * Scale(angularImpulse, angularFactor);
  }
  float EffectiveMass(Vec3 arm, Vec3 dir) const {
    const Vec3 c = Cross(arm, dir);
    const float denom = Dot(dir, Linear(dir)) + Dot(c, Angular(c));
    return denom > 1e-9f ? 1.0f / denom : 0.0f;
  }
};

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

// The engine tone's pitch at standstill and its rise up to top speed, kept in a range where a
// car pushed far past its limit (downhill, shunted) still sounds like an engine.
constexpr float kEngineIdlePitch = 0.6f;
constexpr float kEnginePitchRise = 1.4f;
constexpr float kEngineMinPitch = 0.5f;
constexpr float kEngineMaxPitch = 2.5f;
// Engine volume off the throttle, and what full throttle adds.
constexpr float kEngineVolume = 0.4f;
constexpr float kEngineThrottleVolume = 0.2f;
// A tyre squeals from this slip (sideways slip, or wheelspin) and at full volume from the next;
// the sideways curve peaks at 0.15, so hard cornering at the grip limit stays quiet.
constexpr float kSkidStartSlip = 0.25f;
constexpr float kSkidFullSlip = 0.6f;
// Sideways slip counts only while the tyre slides at least this fast (m/s): at walking pace
// the slip ratio is large but nothing squeals.
constexpr float kSkidMinSlideSpeed = 1.0f;
constexpr float kSkidMinVolume = 0.2f;
constexpr float kSkidVolumeRange = 0.5f;
// The squeal rises a little as the slide grows.
constexpr float kSkidMinPitch = 0.9f;
constexpr float kSkidPitchRange = 0.2f;
// A change of the body's velocity in one step (m/s) that only a knock makes: tyres and gravity
// change it by about 0.25 m/s a step. At most one impact per interval, so a scrape along a wall
// does not rattle.
constexpr float kImpactDeltaV = 3.0f;
constexpr float kImpactFullDeltaV = 12.0f;
constexpr float kImpactMinVolume = 0.3f;
constexpr float kImpactInterval = 0.3f;  // s

struct CarSound {
  const char* object;
  const char* clip;
  bool loop;
};
constexpr CarSound kEngineSound{"EngineAudio", "engine", true};
constexpr CarSound kSkidSound{"SkidAudio", "skid", true};
constexpr CarSound kImpactSound{"ImpactAudio", "impact", false};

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
  if (!on) SilenceAudio();
}

AudioSource* VehiclePhysics::engineAudio() const {
  return engineAudio_.get();
}
AudioSource* VehiclePhysics::skidAudio() const {
  return skidAudio_.get();
}
AudioSource* VehiclePhysics::impactAudio() const {
  return impactAudio_.get();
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

RigidBody* VehiclePhysics::body() const {
  if (RigidBody* rb = body_.get()) return rb;
  return object().GetComponent<RigidBody>();
}

void VehiclePhysics::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) SilenceAudio();
}

void VehiclePhysics::RefreshWheels() {
  RigidBody* rb = object().GetComponent<RigidBody>();
  body_ = ComponentRef<RigidBody>(rb);
  for (WheelSlot& s : wheels_) {
    if (WheelCollider* w = s.wheel.get(); w && w->driver_.get() == this) w->driver_.Reset();
  }
  wheels_.clear();
  for (WheelCollider* w : object().GetComponentsInChildren<WheelCollider>(true)) {
    if (w->attachedRigidbody() != rb) continue;  // a wheel of some other body below us
    WheelSlot slot;
    slot.wheel = ComponentRef<WheelCollider>(w);
    wheels_.push_back(slot);
  }
  contacts_.clear();
  contacts_.reserve(wheels_.size());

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
    s.wheel->driver_ = ComponentRef<VehiclePhysics>(this);
}

void VehiclePhysics::Start() {
  started_ = true;
  RefreshWheels();
}

void VehiclePhysics::OnDisable() {
  SilenceAudio();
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

float VehiclePhysics::DriveForce(float forwardSpeed) const {
  const float full = std::max(settings_.maxDriveForce, 0.0f);
  const float shape = settings_.driveCurveShape;
  const float topForward = std::max(settings_.maxForwardSpeed, kMinTopSpeed) / kKmhPerMps;
  const float topReverse = std::max(settings_.maxReverseSpeed, kMinTopSpeed) / kKmhPerMps;
  float force = 0;
  if (throttle_ > 0) {
    force = full * throttle_ * DriveCurve(forwardSpeed / topForward, shape);
  } else if (throttle_ < 0) {
    force = full * throttle_ * DriveCurve(-forwardSpeed / topReverse, shape);
  }
  return force;
}

float VehiclePhysics::LimiterForce(float forwardSpeed) const {
  // Above top speed the wheels hold the car back, so a lowered limit bites at once.
  const float full = std::max(settings_.maxDriveForce, 0.0f);
  const float topForward = std::max(settings_.maxForwardSpeed, kMinTopSpeed) / kKmhPerMps;
  const float topReverse = std::max(settings_.maxReverseSpeed, kMinTopSpeed) / kKmhPerMps;
  if (forwardSpeed > topForward) {
    return -full * std::min(1.0f, (forwardSpeed / topForward - 1) / kTopSpeedBand);
  }
  if (-forwardSpeed > topReverse) {
    return full * std::min(1.0f, (-forwardSpeed / topReverse - 1) / kTopSpeedBand);
  }
  return 0;
}

void VehiclePhysics::FixedUpdate() {
  if (paused_) return;
  Step();
  if (started_ && audioEnabled_) UpdateAudio();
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
  const Vec3 velocity = rb.velocity();
  const float forwardSpeed = Dot(velocity, forward);  // m/s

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

  int frontCount = 0, rearCount = 0, drivenGrounded = 0, grounded = 0;
  for (const WheelSlot& s : wheels_) {
    WheelCollider* w = s.wheel.get();
    if (!w || !w->isActiveAndEnabled()) continue;
    ++(s.front ? frontCount : rearCount);
    if (s.front) {
      const bool inner = s.left != turningRight;
      w->SetSteerAngle(Sign(steerAngle_) * (inner ? innerAngle : outerAngle));
    } else {
      w->SetSteerAngle(0);
    }
    w->UpdateContact(&rb);
    if (!w->isGrounded()) continue;
    ++grounded;
    if (s.front == frontWheelDrive_) ++drivenGrounded;
  }

  const bool simulated = driven.simulated();
  if (simulated && !driven.awake() && (throttle_ != 0 || steer_ != 0)) rb.WakeUp();
  if (!simulated || !driven.awake()) {
    for (const WheelSlot& s : wheels_) {
      if (WheelCollider* w = s.wheel.get(); w && w->isActiveAndEnabled()) {
        w->Roll(w->rollingSpeed_, dt);
      }
    }
    return;
  }

  // The body's swept sphere must stay clear of the road the wheels ride on, or a dip ahead
  // reads as a wall and stops the car dead; the body layer sizes it for loose boxes.
  if (ccdRadius_ > 0) driven.CapSweptSphereRadius(ccdRadius_);

  const BodyDynamics body = driven.dynamics();
  const BodyResponse response{body.inverseMass, body.inverseInertia, body.linearFactor,
                              body.angularFactor};
  const Vec3 com = body.centerOfMass;
  const float grip = std::max(settings_.tyreFriction, 0.0f);
  const float tc = std::clamp(settings_.tractionControl, 0.0f, 1.0f);
  const float brakeTotal = std::max(settings_.brakeForce, 0.0f) * brake_;
  const float handbrakeTotal = std::max(settings_.brakeForce, 0.0f) * handbrake_;
  const float drive = DriveForce(forwardSpeed);
  const float limiter = LimiterForce(forwardSpeed);

  Vec3 externalForce;
  Vec3 externalTorque;
  contacts_.clear();
  for (const WheelSlot& s : wheels_) {
    WheelCollider* w = s.wheel.get();
    if (!w || !w->isActiveAndEnabled()) continue;
    const bool driven = s.front == frontWheelDrive_;
    const float r = w->radius();

    // Brakes, with the handbrake on the rear wheels only.
    float brakeForce = brakeTotal * (s.front ? kFrontBrakeShare : 1 - kFrontBrakeShare) /
                       static_cast<float>(std::max(s.front ? frontCount : rearCount, 1));
    if (!s.front) brakeForce += handbrakeTotal / static_cast<float>(std::max(rearCount, 1));
    w->SetBrakeTorque(brakeForce * r);

    float demand = driven && drivenGrounded > 0 ? drive / static_cast<float>(drivenGrounded) : 0;
    const float load = w->load_;
    // Cornering comes first: driving and braking get the grip the tyre has left after last
    // step's sideways force, so power or brakes in a bend never swing the tail round.
    const float tyre = grip * load * w->forwardFriction_.peak();
    const float side = w->lastSidewaysForce_;
    const float peak = std::sqrt(std::max(tyre * tyre - side * side, 0.0f));
    // Traction control cuts its share of the demand the tyre cannot take.
    if (std::fabs(demand) > peak) {
      demand = Sign(demand) * (std::fabs(demand) - tc * (std::fabs(demand) - peak));
    }
    w->SetMotorTorque(demand * r);
    if (!w->isGrounded()) {
      w->Roll(0, dt);
      continue;
    }

    Contact c;
    c.wheel = w;
    c.arm = w->point_ - com;
    c.forward = w->forward_;
    c.sideways = w->sideways_;
    c.normal = w->normal_;
    if (Collider* g = w->ground_.get()) {
      RigidBody* other = g->attachedRigidbody();
      if (other && other != &rb) {
        c.ground = other;
        c.groundVelocity = other->GetPointVelocity(w->point_);
      }
    }

    // Drive: what the tyre can pass on. Demand beyond its grip spins it up, and the further
    // past the grip, the further down its friction curve it slides (wheelspin costs push).
    float applied = demand;
    if (std::fabs(demand) > peak) {
      const WheelFrictionCurve& curve = w->forwardFriction_;
      c.spin = peak > 0 ? Sign(demand) * curve.extremumSlip * std::fabs(demand) / peak : 0;
      applied = peak > 0 ? Sign(demand) * peak * curve.Evaluate(c.spin) / curve.peak() : 0;
    }
    const float room = std::max(peak - std::fabs(applied), 0.0f);
    applied += std::clamp(limiter / static_cast<float>(std::max(grounded, 1)), -room, room);

    c.boundForward = std::min(peak, brakeForce + kRollingResistance * load) * dt;

    // Sideways: from the slip angle at speed, like static friction near standstill.
    const float rolling = std::fabs(w->rollingSpeed_);
    const float slip = w->sideSpeed_ / std::max(rolling, kMinSlipSpeed);
    const WheelFrictionCurve& sideways = w->sidewaysFriction_;
    const float still = std::clamp(1 - rolling / kStaticGripSpeed, 0.0f, 1.0f);
    float share = std::max(sideways.Evaluate(slip), sideways.peak() * still);
    if (!s.front) share *= kRearSideGrip * (1 - kHandbrakeSideLoss * handbrake_);
    c.boundSideways = grip * load * share * dt;
    w->forwardSlip_ = c.spin;
    w->sidewaysSlip_ = slip;

    c.massForward = response.EffectiveMass(c.arm, c.forward);
    c.massSideways = response.EffectiveMass(c.arm, c.sideways);
    if (w->overTravel_ > 0) {
      c.massNormal = response.EffectiveMass(c.arm, c.normal);
      c.bumpBias = kBumpStopRecovery * w->overTravel_ / dt;
    }
    c.force = c.normal * load + c.forward * applied;
    externalForce += c.force;
    externalTorque += Cross(c.arm, c.force);
    contacts_.push_back(c);
  }

  externalForce -= velocity * (std::max(settings_.aeroDrag, 0.0f) * Magnitude(velocity));

  // Velocities at the end of the step if only the known forces acted; the tyres then take out
  // what they can of the contact patches' sliding, gravity's pull along a slope included.
  const Vec3 gravity = body.gravity;
  Vec3 v = velocity + (Scale(gravity, response.linearFactor) + response.Linear(externalForce)) * dt;
  Vec3 w = body.angularVelocity + response.Angular(externalTorque) * dt;
  auto push = [&](const Contact& c, Vec3 dir, float impulse) {
    v += response.Linear(dir * impulse);
    w += response.Angular(Cross(c.arm, dir * impulse));
  };
  for (int it = 0; it < kSolverIterations; ++it) {
    for (Contact& c : contacts_) {
      const Vec3 patch = v + Cross(w, c.arm) - c.groundVelocity;
      if (c.bumpBias > 0) {
        const float closing = Dot(patch, c.normal);
        const float j = std::max(c.jNormal + (c.bumpBias - closing) * c.massNormal, 0.0f);
        push(c, c.normal, j - c.jNormal);
        c.jNormal = j;
      }
      {
        const float along = Dot(v + Cross(w, c.arm) - c.groundVelocity, c.forward);
        const float j =
            std::clamp(c.jForward - along * c.massForward, -c.boundForward, c.boundForward);
        push(c, c.forward, j - c.jForward);
        c.jForward = j;
      }
      {
        const float across = Dot(v + Cross(w, c.arm) - c.groundVelocity, c.sideways);
        const float j =
            std::clamp(c.jSideways - across * c.massSideways, -c.boundSideways, c.boundSideways);
        push(c, c.sideways, j - c.jSideways);
        c.jSideways = j;
      }
    }
  }

  Vec3 totalForce = externalForce;
  Vec3 totalTorque = externalTorque;
  for (Contact& c : contacts_) {
    const Vec3 solved =
        (c.forward * c.jForward + c.sideways * c.jSideways + c.normal * c.jNormal) / dt;
    totalForce += solved;
    totalTorque += Cross(c.arm, solved);
    // The ground under a wheel, when it moves, is pushed back.
    if (c.ground) c.ground->AddForceAtPosition(-(c.force + solved), c.wheel->point_);
    WheelCollider& wheel = *c.wheel;
    wheel.load_ += c.jNormal / dt;
    wheel.lastSidewaysForce_ = std::fabs(c.jSideways) / dt;
    const float rolling = wheel.rollingSpeed_;
    wheel.Roll(rolling + c.spin * std::max(std::fabs(rolling), kMinSlipSpeed), dt);
  }
  driven.Push(totalForce, totalTorque);
  pushedStep_ = time().fixedStepCount;
}

void VehiclePhysics::SilenceAudio() {
  for (AudioSource* src : {engineAudio_.get(), skidAudio_.get(), impactAudio_.get()}) {
    if (src) src->Stop();
  }
  // A pause or a silent spell is no knock: the next velocity reading starts afresh.
  lastVelocityKnown_ = false;
}

void VehiclePhysics::MakeAudio() {
  audioMade_ = true;
  // A copy of a car that has sounded already carries the sound objects; reuse those.
  auto make = [&](const CarSound& sound, ComponentRef<AudioSource>& ref) {
    Object* child = object().FindChild(sound.object);
    AudioSource* src = child ? child->GetComponent<AudioSource>() : nullptr;
    if (!src) {
      Object& o = child ? *child : object().scene().CreateObject(sound.object, &object());
      src = &o.AddComponent<AudioSource>();
    }
    src->loop = sound.loop;
    ref = ComponentRef<AudioSource>(src);
  };
  make(kEngineSound, engineAudio_);
  make(kSkidSound, skidAudio_);
  make(kImpactSound, impactAudio_);
}

void VehiclePhysics::UpdateAudio() {
  if (!audioMade_) MakeAudio();
  AudioMixer& mixer = engine().audio();
  // Clips may be registered after the car was made; a missing one is looked for again each step
  // (a map lookup) and said once per car.
  auto ready = [&](AudioSource* src, const CarSound& sound) {
    if (!src) return false;
    if (!src->clip) {
      src->clip = mixer.FindClip(sound.clip);
      if (!src->clip) {
        if (!audioClipMissingLogged_) {
          audioClipMissingLogged_ = true;
          engine().log().Info("car \"" + object().name() + "\": no sound clip \"" + sound.clip +
                              "\", the car goes without it");
        }
        return false;
      }
    }
    return true;
  };
  RigidBody* rb = body();
  const Vec3 velocity = rb ? rb->velocity() : Vec3{};
  const std::int64_t step = time().fixedStepCount;

  if (AudioSource* src = engineAudio_.get(); ready(src, kEngineSound)) {
    // Revs from the faster of the road speed and the driven wheels' rims, so wheelspin revs up.
    float rim = 0;
    int driven = 0;
    for (const WheelSlot& slot : wheels_) {
      const WheelCollider* w = slot.wheel.get();
      if (!w || !w->isActiveAndEnabled() || slot.front != frontWheelDrive_) continue;
      rim += std::fabs(w->rpm()) * kRadPerSecondPerRpm * w->radius();
      ++driven;
    }
    if (driven > 0) rim /= static_cast<float>(driven);
    const float speed = std::max(std::fabs(Dot(velocity, transform().forward())), rim);
    const float top = std::max(settings_.maxForwardSpeed, kMinTopSpeed) / kKmhPerMps;
    src->pitch = std::clamp(kEngineIdlePitch + kEnginePitchRise * speed / top, kEngineMinPitch,
                            kEngineMaxPitch);
    src->volume = kEngineVolume + kEngineThrottleVolume * std::fabs(throttle_);
    src->loop = true;
    if (!src->playing()) src->Play();
  }

  if (AudioSource* src = skidAudio_.get(); ready(src, kSkidSound)) {
    float skid = 0;
    // Slips are fresh only on a step whose tyres were solved.
    if (pushedStep_ == step) {
      for (const WheelSlot& slot : wheels_) {
        const WheelCollider* w = slot.wheel.get();
        if (!w || !w->isActiveAndEnabled() || !w->isGrounded()) continue;
        const float side =
            std::fabs(w->sideSpeed_) > kSkidMinSlideSpeed ? std::fabs(w->sidewaysSlip_) : 0.0f;
        const float slip = std::max(side, std::fabs(w->forwardSlip_));
        skid = std::max(skid, std::clamp((slip - kSkidStartSlip) / (kSkidFullSlip - kSkidStartSlip),
                                         0.0f, 1.0f));
      }
    }
    if (skid > 0) {
      src->volume = kSkidMinVolume + kSkidVolumeRange * skid;
      src->pitch = kSkidMinPitch + kSkidPitchRange * skid;
      src->loop = true;
      if (!src->playing()) src->Play();
    } else if (src->playing()) {
      src->Stop();
    }
  }

  // Knocks: a jump in the body's velocity between two steps. A kinematic body's velocity says
  // nothing, so it is not watched.
  if (rb && !rb->isKinematic()) {
    if (lastVelocityKnown_) {
      const float dv = Magnitude(velocity - lastVelocity_);
      const bool quiet = static_cast<float>(step - lastImpactStep_) * time().fixedDeltaTime >=
                         kImpactInterval - 1e-4f;
      if (dv > kImpactDeltaV && quiet) {
        if (AudioSource* src = impactAudio_.get(); ready(src, kImpactSound)) {
          src->volume = std::clamp(dv / kImpactFullDeltaV, kImpactMinVolume, 1.0f);
          src->loop = false;
          src->Play();
          lastImpactStep_ = step;
        }
      }
    }
    lastVelocity_ = velocity;
    lastVelocityKnown_ = true;
  } else {
    lastVelocityKnown_ = false;
  }
}

}  // namespace gridline
