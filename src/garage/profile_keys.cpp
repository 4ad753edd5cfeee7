/*
 * Translates between profile key names and typed descriptors, using the two key tables, and reads
 * and writes the values in a PrefsStore. A tuning read falls back to the car's own default when
 * the key is absent, then goes through NearestCarTuning, while a tuning write stores its value as
 * given. Nothing here saves the store; that is left to the caller.
 */
#include "garage/profile_keys.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/debug/assert.hpp"

namespace gridline {

namespace {

constexpr std::string_view kCarPrefix = "car_";

std::string ShortNumber(float value) {
  char buffer[32];
  // Six significant digits at most, so 0.5 prints as "0.5" and even "-1.23457e+38" fits the buffer
  // easily.
  std::snprintf(buffer, sizeof buffer, "%.6g", static_cast<double>(value));
  return buffer;
}

struct Span {
  float low, high;
};

// What levels 0 and 1 give for the key.
Span GarageSpan(CarKeySuffix suffix) {
  // Only the two applied values have a span of their own, computed from the tuning formulas so
  // that it follows any change to them; the others are levels already.
  switch (suffix) {
    case CarKeySuffix::ASpeed:
      return {AppliedSpeedForLevel(0), AppliedSpeedForLevel(1)};
    case CarKeySuffix::AAccel:
      return {AppliedAccelForLevel(0), AppliedAccelForLevel(1)};
    default:
      return {0, 1};
  }
}

}  // namespace

// The reference points into the constexpr table, so it may be kept. The lookup goes by suffix, not
// by position, and the rows may stand in any order.
const CarKeyRow& CarKeyInfo(CarKeySuffix suffix) {
  for (const CarKeyRow& row : kCarKeys) {
    if (row.suffix == suffix) return row;
  }
  GRIDLINE_ASSERT(false, "every suffix has a row");
}

std::string CarKey(int car, CarKeySuffix suffix) {
  GRIDLINE_ASSERT(car >= 0, "car indices start at 0");
  std::string key(kCarPrefix);
  key += std::to_string(car);
  // The text for Owned is empty: car 12's ownership key is plain "car_12", its current speed level
  // "car_12_cspeed".
  key += CarKeyInfo(suffix).text;
  return key;
}

float CarTuningDefault(CarKeySuffix suffix, const CarTuningSource& car) {
  // The current and the bought level share one default, so a car without stored levels starts with
  // the two equal.
  switch (suffix) {
    case CarKeySuffix::CSpeed:
    case CarKeySuffix::MSpeed:
      return DefaultSpeedLevel(car);
    case CarKeySuffix::ASpeed:
      return DefaultAppliedSpeed(car);
    case CarKeySuffix::CAccel:
    case CarKeySuffix::MAccel:
      return DefaultAccelLevel(car);
    case CarKeySuffix::AAccel:
      return DefaultAppliedAccel(car);
    case CarKeySuffix::CAbs:
    case CarKeySuffix::MAbs:
      return DefaultAbsLevel(car);
    case CarKeySuffix::Owned:
      break;
  }
  GRIDLINE_ASSERT(false, "ownership is not a tuning key");
}

std::optional<PrefsValue> ProfileKeyInfo::FixedDefault() const {
  if (global) {
    if (global->kind == ProfileKind::String) return PrefsValue(std::string(global->stringDefault));
    return PrefsValue(global->intDefault);
  }
  // An absent ownership key means not owned, the same 0 that ReadCarOwned falls back to.
  if (car && car->suffix == CarKeySuffix::Owned) return PrefsValue(0);
  return std::nullopt;
}

std::optional<ProfileKeyInfo> ParseProfileKey(std::string_view key) {
  for (const GlobalKey& row : kGlobalKeys) {
    if (row.name == key) {
      return ProfileKeyInfo{std::string(key), row.kind, row.rule, row.meaning, &row, std::nullopt};
    }
  }
  if (!key.starts_with(kCarPrefix)) return std::nullopt;
  std::string_view rest = key.substr(kCarPrefix.size());
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
    ++digits;
  // Each car has one spelling, the one CarKey builds: "car_0" passes, "car_" and "car_01" do not.
  if (digits == 0 || (digits > 1 && rest[0] == '0')) return std::nullopt;
  int car = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + digits, car);
  // An index too large for an int, such as in "car_9999999999", ends here.
  if (ec != std::errc() || end != rest.data() + digits) return std::nullopt;
  std::string_view suffix = rest.substr(digits);
  for (const CarKeyRow& row : kCarKeys) {
    // The whole remainder must match. For "car_12" it is empty, which is the Owned row.
    if (row.text == suffix) {
      return ProfileKeyInfo{std::string(key), row.kind, row.rule,
                            row.meaning,      nullptr,  CarKeyId{car, row.suffix}};
    }
  }
  return std::nullopt;
}

int ReadInt(const PrefsStore& store, const IntKey& key) {
  return store.GetInt(key.name, key.def);
}

void WriteInt(PrefsStore& store, const IntKey& key, int value) {
  store.SetInt(key.name, value);
}

std::string ReadString(const PrefsStore& store, const StringKey& key) {
  return store.GetString(key.name, key.def);
}

void WriteString(PrefsStore& store, const StringKey& key, std::string_view value) {
  store.SetString(key.name, value);
}

bool ReadCarOwned(const PrefsStore& store, int car) {
  // Only exactly 1 counts as owned; a 2 or a -1 in the profile reads as not owned.
  return store.GetInt(CarKey(car, CarKeySuffix::Owned), 0) == 1;
}

void WriteCarOwned(PrefsStore& store, int car, bool owned) {
  store.SetInt(CarKey(car, CarKeySuffix::Owned), owned ? 1 : 0);
}

float NearestCarTuning(CarKeySuffix suffix, float value, const CarTuningSource& source) {
  GRIDLINE_ASSERT(IsTuning(suffix), "not a tuning key");
  const float own = CarTuningDefault(suffix, source);
  // An infinite or NaN top speed or curve would wreck the car's physics.
  if (!std::isfinite(value)) return own;
  const Span span = GarageSpan(suffix);
  // Widening the span to the car's own value keeps that value from being clamped away. With a span
  // of 40 to 80 and an own speed of 90, the range is 40 to 90: 100 reads as 90 and 30 as 40.
  return std::clamp(value, std::min(span.low, own), std::max(span.high, own));
}

float ReadCarTuning(const PrefsStore& store, int car, CarKeySuffix suffix,
                    const CarTuningSource& source, Log* log) {
  GRIDLINE_ASSERT(IsTuning(suffix), "not a tuning key");
  const float stored = store.GetFloat(CarKey(car, suffix), CarTuningDefault(suffix, source));
  const float nearest = NearestCarTuning(suffix, stored, source);
  // NaN equals nothing, itself included, so a stored NaN is reported as well.
  if (log && !(nearest == stored)) {
    log->Warning("profile key \"" + CarKey(car, suffix) + "\" holds " + ShortNumber(stored) +
                 (std::isfinite(stored) ? ", outside what the garage can set" : "") + "; reading " +
                 ShortNumber(nearest));
  }
  return nearest;
}

void WriteCarTuning(PrefsStore& store, int car, CarKeySuffix suffix, float value) {
  GRIDLINE_ASSERT(IsTuning(suffix), "not a tuning key");
  store.SetFloat(CarKey(car, suffix), value);
}

PlayerTuning ReadPlayerTuning(const PrefsStore& store, int car, const CarTuningSource& source,
                              Log* log) {
  // Braced values are evaluated left to right, so warnings come in the order speed, brake assist,
  // acceleration. Brake assist has no applied key; its current level is used as it is.
  return {ReadCarTuning(store, car, CarKeySuffix::ASpeed, source, log),
          ReadCarTuning(store, car, CarKeySuffix::CAbs, source, log),
          ReadCarTuning(store, car, CarKeySuffix::AAccel, source, log)};
}

}  // namespace gridline
