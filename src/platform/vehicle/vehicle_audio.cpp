#include "platform/vehicle/vehicle_audio.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {
namespace {

constexpr float kRadPerSecondPerRpm = 2 * 3.14159265f / 60;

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

AudioSource* VehicleAudio::engine() const {
  return engine_.get();
}
AudioSource* VehicleAudio::skid() const {
  return skid_.get();
}
AudioSource* VehicleAudio::impact() const {
  return impact_.get();
}

void VehicleAudio::Silence() {
  for (AudioSource* src : {engine_.get(), skid_.get(), impact_.get()}) {
    if (src) src->Stop();
  }
  // A pause or a silent spell is no knock: the next velocity reading starts afresh.
  lastVelocityKnown_ = false;
}

void VehicleAudio::Make(const VehiclePhysics& car) {
  made_ = true;
  Object& object = car.object();
  // A copy of a car that has sounded already carries the sound objects; reuse those.
  auto make = [&](const CarSound& sound, ComponentRef<AudioSource>& ref) {
    Object* child = object.FindChild(sound.object);
    AudioSource* src = child ? child->GetComponent<AudioSource>() : nullptr;
    if (!src) {
      Object& o = child ? *child : object.scene().CreateObject(sound.object, &object);
      src = &o.AddComponent<AudioSource>();
    }
    src->loop = sound.loop;
    ref = ComponentRef<AudioSource>(src);
  };
  make(kEngineSound, engine_);
  make(kSkidSound, skid_);
  make(kImpactSound, impact_);
}

void VehicleAudio::Update(const VehiclePhysics& car, const RigidBody* body, bool tyresSolved) {
  if (!made_) Make(car);
  AudioMixer& mixer = car.engine().audio();
  // Clips may be registered after the car was made; a missing one is looked for again each step
  // (a map lookup) and said once per car.
  auto ready = [&](AudioSource* src, const CarSound& sound) {
    if (!src) return false;
    if (!src->clip) {
      src->clip = mixer.FindClip(sound.clip);
      if (!src->clip) {
        if (!clipMissingLogged_) {
          clipMissingLogged_ = true;
          car.engine().log().Info("car \"" + car.object().name() + "\": no sound clip \"" +
                                  sound.clip + "\", the car goes without it");
        }
        return false;
      }
    }
    return true;
  };
  const Vec3 velocity = body ? body->velocity() : Vec3{};
  const std::int64_t step = car.time().fixedStepCount;

  if (AudioSource* src = engine_.get(); ready(src, kEngineSound)) {
    // Revs from the faster of the road speed and the driven wheels' rims, so wheelspin revs up.
    float rim = 0;
    int driven = 0;
    for (std::size_t i = 0; i < car.wheelCount(); ++i) {
      const WheelCollider* w = car.wheel(i);
      if (!w || !w->isActiveAndEnabled() || !car.wheelDriven(i)) continue;
      rim += std::fabs(w->rpm()) * kRadPerSecondPerRpm * w->radius();
      ++driven;
    }
    if (driven > 0) rim /= static_cast<float>(driven);
    const float speed = std::max(std::fabs(Dot(velocity, car.transform().forward())), rim);
    const float top = std::max(car.maxForwardSpeed(), kMinTopSpeed) / kKmhPerMps;
    src->pitch = std::clamp(kEngineIdlePitch + kEnginePitchRise * speed / top, kEngineMinPitch,
                            kEngineMaxPitch);
    src->volume = kEngineVolume + kEngineThrottleVolume * std::fabs(car.throttleInput());
    src->loop = true;
    if (!src->playing()) src->Play();
  }

  if (AudioSource* src = skid_.get(); ready(src, kSkidSound)) {
    float skid = 0;
    // Slips are fresh only on a step whose tyres were solved.
    if (tyresSolved) {
      for (std::size_t i = 0; i < car.wheelCount(); ++i) {
        const WheelCollider* w = car.wheel(i);
        if (!w || !w->isActiveAndEnabled() || !w->isGrounded()) continue;
        const WheelContact& c = w->contact();
        const float side =
            std::fabs(c.sideSpeed) > kSkidMinSlideSpeed ? std::fabs(c.sidewaysSlip) : 0.0f;
        const float slip = std::max(side, std::fabs(c.forwardSlip));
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
  if (body && !body->isKinematic()) {
    if (lastVelocityKnown_) {
      const float dv = Magnitude(velocity - lastVelocity_);
      const bool quiet = static_cast<float>(step - lastImpactStep_) * car.time().fixedDeltaTime >=
                         kImpactInterval - 1e-4f;
      if (dv > kImpactDeltaV && quiet) {
        if (AudioSource* src = impact_.get(); ready(src, kImpactSound)) {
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
