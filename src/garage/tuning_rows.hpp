#pragma once

#include <optional>

#include "garage/profile_keys.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/car_tuning.hpp"

// The garage's three tuning rows: a current level the player moves in steps of 0.01 and the
// highest level ever bought. Raising past the bought level costs credits; lowering is free and
// keeps the bought level, so a detuned car goes back up for nothing.

namespace gridline {

enum class TuningRow { Speed, Accel, Abs };

inline constexpr float kTuningStep = 0.01f;
inline constexpr int kTuningStepPrice = 10;  // credits per step past the bought level

struct TuningLevels {
  float current = 0;
  float bought = 0;
};

struct TuningRaise {
  TuningLevels levels;
  int credits = 0;       // the balance after the raise
  bool refused = false;  // a paid step without the credits for it: nothing changed
};

// One press of the row's plus button with `credits` on the balance. At level 1 or above nothing
// changes; below the bought level the step is free (and stops at it); from the bought level it
// costs kTuningStepPrice and raises both levels, up to 1.
TuningRaise RaiseTuning(TuningLevels levels, int credits);

// One press of the minus button: a step down to 0 at the lowest; a level at or below 0 stays.
// The bought level is kept.
TuningLevels LowerTuning(TuningLevels levels);

// The row's levels for car N from the profile; an untouched car starts at its own setting's
// level (which may lie outside 0..1). A level edited by hand reads as the nearest the garage
// could have written (see NearestCarTuning), said on `log` when given.
TuningLevels ReadTuningRow(const PrefsStore& store, int car, TuningRow row,
                           const CarTuningSource& source, Log* log = nullptr);

// The key of the row's current or bought level.
CarKeySuffix TuningKey(TuningRow row, bool bought);

// Writes both levels and, for speed and acceleration, the applied value the race reads.
void WriteTuningRow(PrefsStore& store, int car, TuningRow row, TuningLevels levels);

// Writes the current level (and its applied value) alone, as lowering does.
void WriteTuningCurrent(PrefsStore& store, int car, TuningRow row, float current);

}  // namespace gridline
