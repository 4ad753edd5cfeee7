#pragma once

namespace gridline {

// One physics step's worth of what the input bridge knows about its car.
struct DriveSituation {
  bool aiDriven = true;
  // AI mode: the mapped commands of AIMotorMapping (motor negated: < 0 drives forward).
  float aiSteer = 0;
  float aiMotor = 0;
  // Player mode: the touch controls, 0 or 1 each.
  int left = 0;
  int right = 0;
  int brake = 0;
  float helpBrake = 0;  // brake-assist request; > 0 overrides the driver
  float speed = 0;      // signed, forward positive
  bool continuousForwardAndReverse = true;
  bool reverseKeyHeld = false;  // a control key; only read without continuous reverse
};

struct DriveCommand {
  float steer = 0;
  float throttle = 0;
  float brake = 0;
};

// Steer, throttle and brake for one step. Pure, so the edge cases stay a table.
DriveCommand ComputeDriveCommand(const DriveSituation& s);

}  // namespace gridline
