#pragma once

#include <cstdint>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class WheelCollider;

// Animates a car's four wheel meshes from its front wheel colliders: spins them with the
// colliders' rotation speed and turns the front ones with their steering angle.
class AIDriverMotor : public Behaviour<AIDriverMotor> {
 public:
  ObjectRef flWheel, frWheel, rlWheel, rrWheel;  // the wheel meshes
  ComponentRef<WheelCollider> flWheelCollider, frWheelCollider;
  std::int32_t m_wheelTurningParameter = 1;  // -1 spins the meshes the other way
  // The driver's commands when the mapping does not feed the input bridge; nothing reads them.
  float aiSteerAngle = 0;
  float aiSpeedPedal = 100;
  float aiBrakePedal = 0;

  void Update() override;
  void RotateWheels();
  void SteelWheels();

  void RemapRefs(const RefRemap& remap) override {
    remap(flWheel);
    remap(frWheel);
    remap(rlWheel);
    remap(rrWheel);
    remap(flWheelCollider);
    remap(frWheelCollider);
  }
};

// Degrees a wheel mesh spins in `dt` seconds at `rpm`.
float WheelSpinDegrees(float rpm, float dt, std::int32_t turningParameter);
// Local yaw of a front wheel mesh whose collider steers `steerAngle`; the meshes turn a
// quarter further than the physics wheels so the steering reads well on screen.
float SteeredMeshYaw(float steerAngle, float localZ);

}  // namespace gridline
