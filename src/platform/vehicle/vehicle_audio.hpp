#pragma once

#include <cstdint>

#include "platform/math/vec3.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AudioSource;
class RigidBody;
class VehiclePhysics;

// A car's engine, tyre and impact sounds, on AudioSources of its children "EngineAudio",
// "SkidAudio" and "ImpactAudio" (made the first step the car sounds) with the mixer's clips
// "engine", "skid" and "impact"; a clip not registered is a sound the car goes without.
// docs/vehicle.md has what each follows.
class VehicleAudio {
 public:
  // This step's sounds of `car`, after its forces: `body` is the car's body (may be null) and
  // `tyresSolved` whether its tyres' slips are this step's.
  void Update(const VehiclePhysics& car, const RigidBody* body, bool tyresSolved);
  // Stops every sound at once; the next velocity reading starts the knock watch afresh.
  void Silence();

  // The car's sources, null until first made.
  AudioSource* engine() const;
  AudioSource* skid() const;
  AudioSource* impact() const;

 private:
  void Make(const VehiclePhysics& car);

  ComponentRef<AudioSource> engine_;
  ComponentRef<AudioSource> skid_;
  ComponentRef<AudioSource> impact_;
  bool made_ = false;
  bool clipMissingLogged_ = false;
  bool lastVelocityKnown_ = false;  // lastVelocity_ is from the step before, unpaused
  Vec3 lastVelocity_;
  std::int64_t lastImpactStep_ = -1000000;
};

}  // namespace gridline
