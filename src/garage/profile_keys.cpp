#include "garage/profile_keys.hpp"

#include <cassert>
#include <charconv>
#include <cmath>

namespace gridline {

namespace {

constexpr std::string_view kCarPrefix = "car_";

bool RuleAccepts(ValueRule rule, const PrefsValue& value) {
  switch (rule) {
    case ValueRule::NonNegative:
      return std::get<int>(value) >= 0;
    case ValueRule::Switch: {
      int v = std::get<int>(value);
      return v == 0 || v == 1;
    }
    case ValueRule::RatePrompt: {
      int v = std::get<int>(value);
      return (v >= 0 && v <= kMaxRatePrompts) || v == kRatedForGood;
    }
    case ValueRule::Level: {
      float v = std::get<float>(value);
      return v >= 0.0f && v <= 1.0f;
    }
    case ValueRule::Positive:
      return std::get<float>(value) > 0.0f;
    case ValueRule::AnyText:
      return true;
  }
  return false;
}

std::optional<PrefsValue> ParseKind(ProfileKind kind, std::string_view text) {
  const char* first = text.data();
  const char* last = text.data() + text.size();
  switch (kind) {
    case ProfileKind::Int: {
      int v = 0;
      auto [end, ec] = std::from_chars(first, last, v);
      if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
      return PrefsValue(v);
    }
    case ProfileKind::Float: {
      float v = 0.0f;
      auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
      if (ec != std::errc() || end != last || text.empty() || !std::isfinite(v)) {
        return std::nullopt;
      }
      return PrefsValue(v);
    }
    case ProfileKind::String:
      return PrefsValue(std::string(text));
  }
  return std::nullopt;
}

}  // namespace

std::string_view DescribeRule(ValueRule rule) {
  switch (rule) {
    case ValueRule::NonNegative:
      return "an int >= 0";
    case ValueRule::Switch:
      return "an int, 0 or 1";
    case ValueRule::RatePrompt:
      return "an int from 0 to 3, or 100";
    case ValueRule::Level:
      return "a float from 0 to 1";
    case ValueRule::Positive:
      return "a float > 0";
    case ValueRule::AnyText:
      return "any text";
  }
  return "?";
}

const CarKeyRow& CarKeyInfo(CarKeySuffix suffix) {
  for (const CarKeyRow& row : kCarKeys) {
    if (row.suffix == suffix) return row;
  }
  assert(false && "every suffix has a row");
  return kCarKeys[0];
}

std::string CarKey(int car, CarKeySuffix suffix) {
  assert(car >= 0);
  std::string key(kCarPrefix);
  key += std::to_string(car);
  key += CarKeyInfo(suffix).text;
  return key;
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
float AppliedSpeedForLevel(float level) {
  return level * 40.0f + 40.0f;
}
float AppliedAccelForLevel(float level) {
  return level * 0.7f + 0.3f;
}

float CarTuningDefault(CarKeySuffix suffix, const CarTuningSource& car) {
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
  assert(false && "ownership is not a tuning key");
  return 0.0f;
}

std::optional<PrefsValue> ProfileKeyInfo::FixedDefault() const {
  if (global) {
    if (global->kind == ProfileKind::String) return PrefsValue(std::string(global->stringDefault));
    return PrefsValue(global->intDefault);
  }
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
  if (digits == 0 || (digits > 1 && rest[0] == '0')) return std::nullopt;
  int car = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + digits, car);
  if (ec != std::errc() || end != rest.data() + digits) return std::nullopt;
  std::string_view suffix = rest.substr(digits);
  for (const CarKeyRow& row : kCarKeys) {
    if (row.text == suffix) {
      return ProfileKeyInfo{std::string(key), row.kind, row.rule,
                            row.meaning,      nullptr,  CarKeyId{car, row.suffix}};
    }
  }
  return std::nullopt;
}

ValidatedValue ValidateProfileValue(const ProfileKeyInfo& key, std::string_view text) {
  std::optional<PrefsValue> value = ParseKind(key.kind, text);
  if (value && RuleAccepts(key.rule, *value)) return {std::move(value), ""};
  std::string why = value                          ? "out of range"
                    : key.kind == ProfileKind::Int ? "not a whole 32-bit decimal number"
                                                   : "not a finite decimal number";
  return {std::nullopt, "invalid value \"" + std::string(text) + "\" for " + key.name + ": " + why +
                            "; expected " + std::string(DescribeRule(key.rule))};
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
  return store.GetInt(CarKey(car, CarKeySuffix::Owned), 0) == 1;
}

void WriteCarOwned(PrefsStore& store, int car, bool owned) {
  store.SetInt(CarKey(car, CarKeySuffix::Owned), owned ? 1 : 0);
}

float ReadCarTuning(const PrefsStore& store, int car, CarKeySuffix suffix,
                    const CarTuningSource& source) {
  assert(IsTuning(suffix));
  const float def = CarTuningDefault(suffix, source);
  // An infinite or NaN top speed or curve would wreck the car's physics; such a value can only
  // come from outside the game, so it counts as absent.
  const float stored = store.GetFloat(CarKey(car, suffix), def);
  return std::isfinite(stored) ? stored : def;
}

void WriteCarTuning(PrefsStore& store, int car, CarKeySuffix suffix, float value) {
  assert(IsTuning(suffix));
  store.SetFloat(CarKey(car, suffix), value);
}

}  // namespace gridline
