#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/tyre_solver.hpp"
#include "platform/vehicle/vehicle_audio.hpp"
#include "platform/vehicle/vehicle_settings.hpp"

namespace gridline {

class AudioSource;
class RigidBody;
class WheelCollider;

// Drives a car: the RigidBody on the same object and the WheelColliders below it. Every physics
// step it turns the four inputs last written into steering, drive, brake, suspension and tyre
// forces; docs/vehicle.md describes the model.
//
// Speeds are km/h (signed: positive forward), forces N, angles degrees. Every setting can be
// changed at any time and counts from the next step. A disabled component pushes nothing.
//
// Wheels are found when the component starts: front wheels sit ahead of the middle of all
// wheels and steer; the front or the rear ones drive (frontWheelDrive). Call RefreshWheels
// after adding, removing or moving wheel objects later.
class VehiclePhysics final : public Behaviour<VehiclePhysics> {
 public:
  VehiclePhysics() = default;
  explicit VehiclePhysics(const VehicleSettings& settings, bool frontWheelDrive = false);
  // Copies settings, inputs and flags; the copy finds its own body and wheels and is not paused.
  VehiclePhysics(const VehiclePhysics& o);

  // Inputs, clamped: steer -1 (full left) .. 1, throttle -1 (reverse) .. 1, brake and handbrake
  // 0 .. 1. They hold until written again.
  float steerInput() const { return steer_; }
  void SetSteerInput(float steer);
  float throttleInput() const { return throttle_; }
  void SetThrottleInput(float throttle);
  float brakeInput() const { return brake_; }
  void SetBrakeInput(float brake);
  float handbrakeInput() const { return handbrake_; }
  void SetHandbrakeInput(float handbrake);
  void SetInputs(float steer, float throttle, float brake, float handbrake = 0);

  // km/h along the car's forward axis: negative when rolling backwards.
  float currentSpeed() const;

  const VehicleSettings& settings() const { return settings_; }
  void SetSettings(const VehicleSettings& settings) { settings_ = settings; }
  float maxForwardSpeed() const { return settings_.maxForwardSpeed; }
  void SetMaxForwardSpeed(float kmh) { settings_.maxForwardSpeed = kmh; }
  float maxReverseSpeed() const { return settings_.maxReverseSpeed; }
  void SetMaxReverseSpeed(float kmh) { settings_.maxReverseSpeed = kmh; }
  float maxDriveForce() const { return settings_.maxDriveForce; }
  void SetMaxDriveForce(float newtons) { settings_.maxDriveForce = newtons; }
  float driveCurveShape() const { return settings_.driveCurveShape; }
  void SetDriveCurveShape(float shape) { settings_.driveCurveShape = shape; }
  float brakeForce() const { return settings_.brakeForce; }
  void SetBrakeForce(float newtons) { settings_.brakeForce = newtons; }
  float tyreFriction() const { return settings_.tyreFriction; }
  void SetTyreFriction(float factor) { settings_.tyreFriction = factor; }
  float tractionControl() const { return settings_.tractionControl; }
  void SetTractionControl(float ratio) { settings_.tractionControl = ratio; }
  float aeroDrag() const { return settings_.aeroDrag; }
  void SetAeroDrag(float newtonsPerSquareMps) { settings_.aeroDrag = newtonsPerSquareMps; }
  float maxSteerAngle() const { return settings_.maxSteerAngle; }
  void SetMaxSteerAngle(float degrees) { settings_.maxSteerAngle = degrees; }
  float highSpeedSteerAngle() const { return settings_.highSpeedSteerAngle; }
  void SetHighSpeedSteerAngle(float degrees) { settings_.highSpeedSteerAngle = degrees; }
  bool frontWheelDrive() const { return frontWheelDrive_; }
  void SetFrontWheelDrive(bool front) { frontWheelDrive_ = front; }

  // Engine, tyre and impact sounds, played through AudioSources on the children "EngineAudio",
  // "SkidAudio" and "ImpactAudio" (made the first step the car is audible) with the mixer's
  // clips "engine", "skid" and "impact"; a clip not registered is a sound the car goes without.
  // audioAudible() (enabled, switched on and not paused) is when the car sounds: switching off,
  // pausing or disabling stops every one of its sources at once.
  bool audioEnabled() const { return audioEnabled_; }
  void SetAudioEnabled(bool on);
  bool audioAudible() const;
  // The car's sources, null until first made.
  AudioSource* engineAudio() const;
  AudioSource* skidAudio() const;
  AudioSource* impactAudio() const;
  // Skid marks and tyre smoke. State only for now.
  bool tyreEffectsEnabled() const { return tyreEffectsEnabled_; }
  void SetTyreEffectsEnabled(bool on) { tyreEffectsEnabled_ = on; }

  // A paused car falls silent and pushes nothing. It does not hold the body: what holds the
  // world still, and resumes it as it was, is the engine's simulation pause
  // (Engine::SetSimulationPaused), which runs no physics step at all meanwhile.
  bool paused() const { return paused_; }
  void SetPaused(bool paused);

  // Telemetry of the last step.
  float steerAngle() const { return steerAngle_; }  // degrees at the front axle
  int groundedWheelCount() const;
  std::size_t wheelCount() const { return wheels_.size(); }
  WheelCollider* wheel(std::size_t i) const;
  // Whether wheel `i` is on the driven axle.
  bool wheelDriven(std::size_t i) const;
  void RefreshWheels();

  void Start() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  struct WheelSlot {
    ComponentRef<WheelCollider> wheel;
    bool front = false;
    bool left = false;
  };
  // One of a step's enabled wheels, with the other body it stands on, if any.
  struct SolvedWheel {
    WheelCollider* wheel;
    RigidBody* ground;
  };

  RigidBody* body() const;
  float SteerLimit(float speedKmh) const;
  // This step's work, unless paused.
  void Step();
  void Simulate(RigidBody& rb, float dt);

  VehicleSettings settings_;
  bool frontWheelDrive_ = false;
  float steer_ = 0;
  float throttle_ = 0;
  float brake_ = 0;
  float handbrake_ = 0;
  bool audioEnabled_ = true;
  bool tyreEffectsEnabled_ = true;

  bool paused_ = false;

  float steerPosition_ = 0;  // -1 .. 1, where the steering is on its way to the input
  float steerAngle_ = 0;
  bool started_ = false;
  std::int64_t pushedStep_ = -1;  // the fixed step whose forces were applied last
  float wheelBase_ = 0;           // m, measured between the axles when the wheels were found
  float trackWidth_ = 0;          // m, of the front axle
  float ccdRadius_ = 0;           // m, largest swept sphere that clears the road
  std::vector<WheelSlot> wheels_;
  // The step's tyre solve, one slot per enabled wheel; reserved for every wheel: steps never
  // allocate.
  std::vector<SolvedWheel> tyreWheels_;
  std::vector<TyreWheel> tyreInputs_;
  std::vector<TyreResult> tyreResults_;
  ComponentRef<RigidBody> body_;

  VehicleAudio audio_;
};

}  // namespace gridline
