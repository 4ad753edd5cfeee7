/*
 * Animates a car's wheel meshes from its two front wheel colliders, skipping paused frames and
 * runs without rendering. Each update adds spin to all four meshes, then sets the yaw of the front
 * pair. The accumulated spin lives only in the meshes' own transforms.
 */
#include "ai/ai_driver_motor.hpp"

#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/transform.hpp"
#include "platform/vehicle/wheel_collider.hpp"
#include "race/car_driver.hpp"

namespace gridline {

float WheelSpinDegrees(float rpm, float dt, std::int32_t turningParameter) {
  // 600 rpm over 0.02 s with parameter 1 gives 10 * 360 * 0.02 = 72 degrees; parameter -1 gives
  // -72.
  return rpm / 60 * 360 * dt * static_cast<float>(turningParameter);
}

float SteeredMeshYaw(float steerAngle, float localZ) {
  return steerAngle * 1.25f - localZ;
}

void AIDriverMotor::Update() {
  if (CarDriver::paused) return;
  // The wheel references are template data; say which car lacks them.
  if (!flWheel) engine().log().Warning(object().name());
  // The meshes it turns are only ever looked at.
  if (!engine().rendering()) return;
  RotateWheels();
  SteelWheels();
}

void AIDriverMotor::RotateWheels() {
  const float dt = time().deltaTime;
  auto spin = [&](const ObjectRef& mesh, const ComponentRef<WheelCollider>& collider) {
    if (!mesh || !collider) return;
    mesh->transform().Rotate(
        {WheelSpinDegrees(collider->rpm(), dt, m_wheelTurningParameter), 0, 0});
  };
  spin(flWheel, flWheelCollider);
  // Rear meshes borrow the rpm of the front collider on their side.
  spin(rlWheel, flWheelCollider);
  spin(frWheel, frWheelCollider);
  spin(rrWheel, frWheelCollider);
}

void AIDriverMotor::SteelWheels() {
  auto steer = [](const ObjectRef& mesh, const ComponentRef<WheelCollider>& collider) {
    if (!mesh || !collider) return;
    Transform& t = mesh->transform();
    const Vec3 e = t.localEulerAngles();
    // Yaw is set outright, so steering doesn't build up over frames; x and z go back as read to
    // keep the spin.
    t.SetLocalEulerAngles({e.x, SteeredMeshYaw(collider->steerAngle(), e.z), e.z});
  };
  steer(flWheel, flWheelCollider);
  steer(frWheel, frWheelCollider);
}

}  // namespace gridline
