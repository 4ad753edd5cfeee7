/*
 * Feeds hand-typed text for profile keys through ParseProfileKey and then ValidateProfileValue,
 * and compares the result with a table. A row gives either the typed value the text must become or
 * nothing, which means a refusal. A refusal must also explain itself, with an error that holds
 * both the key and the description of its rule.
 */
#include "garage/profile_hand_edit.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace gridline {
namespace {

TEST(ProfileHandEditTest, ValidationChecksKindAndRange) {
  struct Case {
    std::string_view key;
    std::string_view text;
    std::optional<PrefsValue> want;  // nothing: rejected
  };
  // Rows sit on both sides of each limit. 2147483647 is the largest 32-bit int, so one more must
  // be refused rather than wrap, and 1e39 is beyond what a float can hold. The values for "rated"
  // have a gap: 3 and 100 pass, 4 and 99 do not.
  const std::vector<Case> cases = {
      {"cred", "0", 0},
      {"cred", "1200", 1200},
      {"cred", "2147483647", 2147483647},
      {"cred", "-5", std::nullopt},
      {"cred", "abc", std::nullopt},
      {"cred", "", std::nullopt},
      {"cred", "12abc", std::nullopt},
      {"cred", "1.5", std::nullopt},
      {"cred", " 12", std::nullopt},
      {"cred", "2147483648", std::nullopt},
      {"score", "-1", std::nullopt},
      {"nrate", "3", 3},
      {"index", "-1", std::nullopt},
      {"index", "4", 4},
      {"soundon", "0", 0},
      {"soundon", "1", 1},
      {"soundon", "2", std::nullopt},
      {"zik", "-1", std::nullopt},
      {"intro", "1", 1},
      {"intro", "2", std::nullopt},
      {"car_3", "1", 1},
      {"car_3", "2", std::nullopt},
      {"rated", "3", 3},
      {"rated", "4", std::nullopt},
      {"rated", "99", std::nullopt},
      {"rated", "100", 100},
      {"rated", "-1", std::nullopt},
      {"myName", "", std::string()},
      {"myName", "Zoë", std::string("Zoë")},
      {"OldTime", "2026-12-22 19:15:00", std::string("2026-12-22 19:15:00")},
      {"car_3_cspeed", "0", 0.0f},
      {"car_3_cspeed", "0.25", 0.25f},
      {"car_3_cspeed", "1", 1.0f},
      {"car_3_cspeed", "1.5", std::nullopt},
      {"car_3_mabs", "-0.1", std::nullopt},
      {"car_3_caccel", "nan", std::nullopt},
      {"car_3_caccel", "inf", std::nullopt},
      {"car_3_caccel", "0.5x", std::nullopt},
      {"car_3_aspeed", "72.5", 72.5f},
      {"car_3_aspeed", "0", std::nullopt},
      {"car_3_aspeed", "1e39", std::nullopt},
      {"car_3_aaccel", "0.65", 0.65f},
      {"car_3_aaccel", "-1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = \"" + std::string(c.text) + "\"");
    std::optional<ProfileKeyInfo> info = ParseProfileKey(c.key);
    ASSERT_TRUE(info);
    // The rule travels in the parsed key, so the same text can pass for one key and fail for
    // another: "0" is fine for cred but refused for car_3_aspeed.
    ValidatedValue got = ValidateProfileValue(*info, c.text);
    EXPECT_EQ(got.value, c.want) << got.error;
    if (!c.want) {
      EXPECT_NE(got.error.find(c.key), std::string::npos) << got.error;
      EXPECT_NE(got.error.find(DescribeRule(info->rule)), std::string::npos) << got.error;
    }
  }
}

}  // namespace
}  // namespace gridline
