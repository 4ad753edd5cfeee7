#pragma once

#include "platform/vehicle/vehicle_settings.hpp"

// Every tuning formula of the game in one place: the garage's levels and the applied values it
// hands the race, the defaults an untouched car starts from, and what the race makes of them.

namespace gridline {

// The car's own vehicle settings that the tuning defaults derive from.
struct CarTuningSource {
  float maxSpeed;         // S: max forward speed, km/h
  float curveShape;       // C: drive-force curve shape
  float tractionControl;  // T: traction-control ratio, 0..1
};

CarTuningSource TuningSourceOf(const VehicleSettings& settings);

// The levels and applied values of a car never tuned.
float DefaultSpeedLevel(const CarTuningSource& car);    // cspeed, mspeed: (S - 40) / 40
float DefaultAppliedSpeed(const CarTuningSource& car);  // aspeed: S
float DefaultAccelLevel(const CarTuningSource& car);    // caccel, maccel: (C - 0.4) / 0.6
float DefaultAppliedAccel(const CarTuningSource& car);  // aaccel: C
float DefaultAbsLevel(const CarTuningSource& car);      // cabs, mabs: T
// The applied value that goes with a tuning level.
float AppliedSpeedForLevel(float level);  // level * 40 + 40
float AppliedAccelForLevel(float level);  // level * 0.7 + 0.3

// What the garage hands a race for the player's car: the three applied tuning values.
struct PlayerTuning {
  float aspeed;  // top speed bought, km/h
  float cabs;    // brake-assist level, 0..1
  float aaccel;  // drive-force curve shape bought
};

// An untouched car's: its own top speed, traction-control ratio and curve shape.
PlayerTuning DefaultPlayerTuning(const CarTuningSource& car);

// The player's car as it goes on the grid: top speed aspeed x 0.7 + 8, drive force, tyre
// friction and drag x 1.15, traction control x (cabs x 1.15), curve shape aaccel x 0.75 + 0.075.
void ApplyPlayerTuning(VehicleSettings& settings, const PlayerTuning& tuning);

// The opponents' handicap, so a tuned player can beat them: traction control x 0.75, top speed
// x 0.7 + 4, curve shape x 0.6. The vehicle physics clamps the shape to what it can drive.
void ApplyOpponentHandicap(VehicleSettings& settings);

// Every car on the grid runs lighter than its template, for livelier handling on the track.
constexpr float GridCarMass(float templateMass) {
  return templateMass * 0.6f + 750;
}

}  // namespace gridline
