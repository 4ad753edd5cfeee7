#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "garage/profile_keys.hpp"
#include "platform/prefs/prefs_store.hpp"

// The values a person types for a profile key (`gridline profile set KEY VALUE`): checked
// against the key's kind and rule before anything reaches the file.

namespace gridline {

std::string_view DescribeRule(ValueRule rule);  // "an int >= 0", ...

struct ValidatedValue {
  std::optional<PrefsValue> value;
  std::string error;  // names the key, the text and what was expected
  explicit operator bool() const { return value.has_value(); }
};

// Parses hand-typed text for `key`: ints must be a whole decimal int32, floats finite decimals,
// and both within the key's rule.
ValidatedValue ValidateProfileValue(const ProfileKeyInfo& key, std::string_view text);

}  // namespace gridline
