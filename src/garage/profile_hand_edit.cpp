/*
 * Turns text typed for a profile key into a typed value, or into an error that names the key, the
 * text and what was expected. The text passes two gates in turn: ParseKind decides whether it is a
 * value of the key's kind, then RuleAccepts checks its range. The order matters, because the range
 * check reads the value by the type that parsing produced.
 */
#include "garage/profile_hand_edit.hpp"

#include <charconv>
#include <cmath>

namespace gridline {

namespace {

// std::get throws on the wrong alternative, so the value must already hold what the rule implies:
// an int for NonNegative, Switch and RatePrompt, a float for Level and Positive.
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
      // from_chars stops at the first character that does not fit, so the end check turns away
      // "12x"; 2147483648 sets ec instead.
      if (ec != std::errc() || end != last || text.empty()) return std::nullopt;
      return PrefsValue(v);
    }
    case ProfileKind::Float: {
      float v = 0.0f;
      auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
      // from_chars also reads "inf" and "nan", hence the separate finite check.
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

ValidatedValue ValidateProfileValue(const ProfileKeyInfo& key, std::string_view text) {
  std::optional<PrefsValue> value = ParseKind(key.kind, text);
  if (value && RuleAccepts(key.rule, *value)) return {std::move(value), ""};
  // A value that parsed can only have failed its rule: for "soundon", "2" is out of range while
  // "on" is not a number at all.
  std::string why = value                          ? "out of range"
                    : key.kind == ProfileKind::Int ? "not a whole 32-bit decimal number"
                                                   : "not a finite decimal number";
  return {std::nullopt, "invalid value \"" + std::string(text) + "\" for " + key.name + ": " + why +
                            "; expected " + std::string(DescribeRule(key.rule))};
}

}  // namespace gridline
