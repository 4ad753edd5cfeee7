#pragma once

#include "garage/profile_keys.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/vehicle/vehicle_settings.hpp"

namespace gridline {

// What the garage hands a race for the player's car: the three applied tuning values.
struct PlayerTuning {
  float aspeed;  // top speed bought, km/h
  float cabs;    // brake-assist level, 0..1
  float aaccel;  // drive-force curve shape bought
};

// The car's own values that the tuning keys default to.
CarTuningSource TuningSourceOf(const VehicleSettings& settings);

// "car_"N"_aspeed", "_cabs" and "_aaccel" of car `car`; each absent key reads as the car's own
// value of the same quantity, so an untouched car still gets the race's tuning formula.
PlayerTuning ReadPlayerTuning(const PrefsStore& store, int car, const VehicleSettings& settings);

// The player's car as it goes on the grid: top speed aspeed x 0.7 + 8, drive force, tyre
// friction and drag x 1.15, traction control x (cabs x 1.15), curve shape aaccel x 0.75 + 0.075.
void ApplyPlayerTuning(VehicleSettings& settings, const PlayerTuning& tuning);
// Reads the tuning of car `car` from the profile, then applies it.
void ApplyPlayerTuning(VehicleSettings& settings, const PrefsStore& store, int car);

// The opponents' handicap, so a tuned player can beat them: traction control x 0.75, top speed
// x 0.7 + 4, curve shape x 0.6. The vehicle physics clamps the shape to what it can drive.
void ApplyOpponentHandicap(VehicleSettings& settings);

// Every car on the grid runs lighter than its template, for livelier handling on the track.
constexpr float GridCarMass(float templateMass) {
  return templateMass * 0.6f + 750;
}

}  // namespace gridline
