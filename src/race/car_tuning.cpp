/*
 * Converts between a car's vehicle settings, garage levels and applied values, and writes the
 * race's values back into the settings.
 */
#include "race/car_tuning.hpp"

namespace gridline {

CarTuningSource TuningSourceOf(const VehicleSettings& settings) {
  return {settings.maxForwardSpeed, settings.driveCurveShape, settings.tractionControl};
}

float DefaultSpeedLevel(const CarTuningSource& car) {
  return (car.maxSpeed - 40.0f) / 40.0f;
}
float DefaultAppliedSpeed(const CarTuningSource& car) {
  return car.maxSpeed;
}
float DefaultAccelLevel(const CarTuningSource& car) {
  return (car.curveShape - 0.4f) / 0.6f;
}
float DefaultAppliedAccel(const CarTuningSource& car) {
  return car.curveShape;
}
float DefaultAbsLevel(const CarTuningSource& car) {
  return car.tractionControl;
}
// Undoes DefaultSpeedLevel: a top speed of 80 gives level 1, and level 1 gives 80 again.
float AppliedSpeedForLevel(float level) {
  return level * 40.0f + 40.0f;
}
float AppliedAccelForLevel(float level) {
  return level * 0.7f + 0.3f;
}

PlayerTuning DefaultPlayerTuning(const CarTuningSource& car) {
  return {DefaultAppliedSpeed(car), DefaultAbsLevel(car), DefaultAppliedAccel(car)};
}

// Replaces top speed and curve shape (aspeed 80 gives 64) but scales the other four in place, so a
// second call would scale them again.
void ApplyPlayerTuning(VehicleSettings& settings, const PlayerTuning& tuning) {
  settings.maxForwardSpeed = tuning.aspeed * 0.7f + 8;
  settings.maxDriveForce *= 1.15f;
  settings.tyreFriction *= 1.15f;
  settings.tractionControl *= tuning.cabs * 1.15f;
  settings.aeroDrag *= 1.15f;
  settings.driveCurveShape = tuning.aaccel * 0.75f + 0.075f;
}

// Works on the current values: top speed 80 becomes 60, and a second call would give 46.
void ApplyOpponentHandicap(VehicleSettings& settings) {
  settings.tractionControl *= 0.75f;
  settings.maxForwardSpeed = settings.maxForwardSpeed * 0.7f + 4;
  settings.driveCurveShape *= 0.6f;
}

}  // namespace gridline
