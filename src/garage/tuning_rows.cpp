/*
 * Maps each tuning row to its profile keys and works out what a press of plus or minus does to the
 * row's levels. Raising and lowering only calculate on values: nothing reaches the profile until
 * the new levels are passed to a write function. WriteTuningRow goes through WriteTuningCurrent,
 * so both keep the applied value in step with the current level.
 */
#include "garage/tuning_rows.hpp"

#include <algorithm>

namespace gridline {

namespace {

struct RowKeys {
  CarKeySuffix current, bought;
  // Set together with appliedFor or not at all: WriteTuningCurrent tests only this one before it
  // calls the function.
  std::optional<CarKeySuffix> applied;
  float (*appliedFor)(float level);
};

RowKeys KeysOf(TuningRow row) {
  switch (row) {
    case TuningRow::Speed:
      return {CarKeySuffix::CSpeed, CarKeySuffix::MSpeed, CarKeySuffix::ASpeed,
              AppliedSpeedForLevel};
    case TuningRow::Accel:
      return {CarKeySuffix::CAccel, CarKeySuffix::MAccel, CarKeySuffix::AAccel,
              AppliedAccelForLevel};
    case TuningRow::Abs:
      // The race reads the brake-assist level itself.
      return {CarKeySuffix::CAbs, CarKeySuffix::MAbs, std::nullopt, nullptr};
  }
  return {CarKeySuffix::CAbs, CarKeySuffix::MAbs, std::nullopt, nullptr};
}

}  // namespace

CarKeySuffix TuningKey(TuningRow row, bool bought) {
  return bought ? KeysOf(row).bought : KeysOf(row).current;
}

TuningRaise RaiseTuning(TuningLevels levels, int credits) {
  TuningRaise out{levels, credits};
  float& l = out.levels.current;
  float& m = out.levels.bought;
  if (l >= 1) return out;
  if (l < m) {
    // A level of 0.305 under a bought 0.31 stops at 0.31, not 0.315, so a free step cannot pass
    // what was paid for.
    l = std::min(std::min(l + kTuningStep, m), 1.0f);
    return out;
  }
  // A balance of exactly 10 is enough and leaves 0.
  if (credits < kTuningStepPrice) {
    out.refused = true;
    return out;
  }
  l = std::min(l + kTuningStep, 1.0f);
  m = std::max(m, l);
  out.credits = credits - kTuningStepPrice;
  return out;
}

TuningLevels LowerTuning(TuningLevels levels) {
  if (levels.current > 0) levels.current = std::max(levels.current - kTuningStep, 0.0f);
  return levels;
}

TuningLevels ReadTuningRow(const PrefsStore& store, int car, TuningRow row,
                           const CarTuningSource& source, Log* log) {
  const RowKeys k = KeysOf(row);
  return {ReadCarTuning(store, car, k.current, source, log),
          ReadCarTuning(store, car, k.bought, source, log)};
}

void WriteTuningCurrent(PrefsStore& store, int car, TuningRow row, float current) {
  const RowKeys k = KeysOf(row);
  WriteCarTuning(store, car, k.current, current);
  if (k.applied) WriteCarTuning(store, car, *k.applied, k.appliedFor(current));
}

void WriteTuningRow(PrefsStore& store, int car, TuningRow row, TuningLevels levels) {
  WriteTuningCurrent(store, car, row, levels.current);
  WriteCarTuning(store, car, KeysOf(row).bought, levels.bought);
}

}  // namespace gridline
