#include "ai/ai_motor_mapping.hpp"

#include <cmath>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_driver_motor.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"

namespace gridline {

namespace {

// Small steering commands are dropped and the rest scaled down: the driver's full lock
// would otherwise throw the car about at racing speed.
constexpr float kSteerDeadZone = 0.6f;
constexpr float kSteerScale = 6;

}  // namespace

void AIMotorMapping::CaptureLimits() {
  aIDriverMotor = ComponentRef<AIDriverMotor>(object().GetComponent<AIDriverMotor>());
  vcontroller = ComponentRef<VehiclePhysics>(object().GetComponent<VehiclePhysics>());
  if (!vcontroller) return;
  // The template's own limits, before a race adjusts the spawned car's top speed.
  if (usingAIDriverMotor) {
    if (auto* driver = object().GetComponent<AIDriverController>()) {
      driver->steerAngle = vcontroller->maxSteerAngle();
      driver->m_calcMaxSpeed = vcontroller->maxForwardSpeed();
    }
  }
  steerMax = vcontroller->maxSteerAngle();
  speedMax = vcontroller->maxForwardSpeed();
}

void AIMotorMapping::MapCommands() {
  if (usingAIDriverMotor) {
    _steerInput = std::fabs(steerInput) > kSteerDeadZone ? steerInput / kSteerScale : 0.0f;
    _brakeInput = brakeInput;
    // 0 - x keeps a zero command at +0, which the bridge reads as "not driving forward".
    _motorInput = 0.0f - motorInput;
  } else if (aIDriverMotor) {
    aIDriverMotor->aiSteerAngle = steerInput;
    aIDriverMotor->aiSpeedPedal = motorInput;
    aIDriverMotor->aiBrakePedal = brakeInput;
  }
}

}  // namespace gridline
