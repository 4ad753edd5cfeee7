/*
 * Switches a car between AI and player driving, then turns the current commands into inputs for
 * its VehiclePhysics. A physics step gathers AI commands, touch flags and speed into one
 * DriveSituation, and ComputeDriveCommand decides what they mean. ZEnable must come first, because
 * it finds the target and mapping the step reads.
 */
#include "vehicle/vehicle_standard_input.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "vehicle/drive_command.hpp"

namespace gridline {

namespace {

template <class T>
void Enable(Object& car, bool on) {
  if (T* c = car.GetComponent<T>()) c->SetEnabled(on);
}

}  // namespace

void VehicleStandardInput::ZEnable() {
  Object& car = object();
  mmapping = ComponentRef<AIMotorMapping>(car.GetComponent<AIMotorMapping>());
  // The mapping's flag decides: the race controller sets it before calling us.
  if (mmapping) AIDriven = mmapping->usingAIDriverMotor;
  // A target assigned beforehand is kept, while the mapping is looked up again on each call.
  if (!target) target = ComponentRef<VehiclePhysics>(car.GetComponent<VehiclePhysics>());

  const bool ai = AIDriven;
  Enable<AIDriverController>(car, ai);
  Enable<DriverController>(car, !ai);
  Enable<AIMotorMapping>(car, ai);
  Enable<SplinePathWaypoints>(car, ai);
  Enable<AIRespawnController>(car, true);
  // Only the player's car is heard.
  if (target) target->SetAudioEnabled(!ai);
}

void VehicleStandardInput::FixedUpdate() {
  if (CarDriver::paused || !target) return;

  DriveSituation s;
  s.aiDriven = AIDriven;
  // Without a mapping the AI fields keep DriveSituation's defaults.
  if (mmapping) {
    s.aiSteer = mmapping->_steerInput;
    s.aiMotor = mmapping->_motorInput;
  }
  s.left = CarDriver::left;
  s.right = CarDriver::right;
  s.brake = CarDriver::brake;
  s.helpBrake = helpBrake;
  s.speed = target->currentSpeed();
  s.continuousForwardAndReverse = continuousForwardAndReverse;
  if (!continuousForwardAndReverse) {
    const Input& input = engine().input();
    s.reverseKeyHeld = input.GetKey(Key::LeftControl) || input.GetKey(Key::RightControl);
  }
  // Cleared after the copy into s, so a request acts for one step. The early return above leaves
  // it pending during a pause.
  if (helpBrake > 0) helpBrake = 0;

  const DriveCommand c = ComputeDriveCommand(s);
  target->SetInputs(c.steer, c.throttle, c.brake, 0);
}

}  // namespace gridline
