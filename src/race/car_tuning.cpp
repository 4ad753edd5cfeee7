#include "race/car_tuning.hpp"

namespace gridline {

CarTuningSource TuningSourceOf(const VehicleSettings& settings) {
  return {settings.maxForwardSpeed, settings.driveCurveShape, settings.tractionControl};
}

PlayerTuning ReadPlayerTuning(const PrefsStore& store, int car, const VehicleSettings& settings) {
  const CarTuningSource own = TuningSourceOf(settings);
  return {ReadCarTuning(store, car, CarKeySuffix::ASpeed, own),
          ReadCarTuning(store, car, CarKeySuffix::CAbs, own),
          ReadCarTuning(store, car, CarKeySuffix::AAccel, own)};
}

void ApplyPlayerTuning(VehicleSettings& settings, const PlayerTuning& tuning) {
  settings.maxForwardSpeed = tuning.aspeed * 0.7f + 8;
  settings.maxDriveForce *= 1.15f;
  settings.tyreFriction *= 1.15f;
  settings.tractionControl *= tuning.cabs * 1.15f;
  settings.aeroDrag *= 1.15f;
  settings.driveCurveShape = tuning.aaccel * 0.75f + 0.075f;
}

void ApplyPlayerTuning(VehicleSettings& settings, const PrefsStore& store, int car) {
  ApplyPlayerTuning(settings, ReadPlayerTuning(store, car, settings));
}

void ApplyOpponentHandicap(VehicleSettings& settings) {
  settings.tractionControl *= 0.75f;
  settings.maxForwardSpeed = settings.maxForwardSpeed * 0.7f + 4;
  settings.driveCurveShape *= 0.6f;
}

}  // namespace gridline
