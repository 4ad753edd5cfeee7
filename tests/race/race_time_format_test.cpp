/*
 * Checks the two text helpers of the results board, getTime and Limit, against tables of inputs
 * and exact outputs, without an engine or a race.
 */
#include "race/race_time_format.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace gridline {
namespace {

// Minutes have no upper field: 3725.5 s is 62 minutes, 5 seconds and 50 hundredths, not an hour
// and two minutes. Cutting also keeps 59.999 at 00:59:99 instead of rolling over to a minute.
TEST(RaceTimeFormatTest, GetTimeReadsMinutesSecondsHundredths) {
  struct Case {
    float seconds;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, "00:00:00"},        {0.25f, "00:00:25"},   {5.5f, "00:05:50"},    {9.05f, "00:09:05"},
      {9.75f, "00:09:75"},    {9.875f, "00:09:87"},  // hundredths are cut, not rounded
      {10, "00:10:00"},       {59.999f, "00:59:99"}, {60, "01:00:00"},      {65.25f, "01:05:25"},
      {83.456f, "01:23:45"},  {599.5f, "09:59:50"},  {600, "10:00:00"},     {3599.75f, "59:59:75"},
      {3600, "60:00:00"},     {3725.5f, "62:05:50"}, {5999.5f, "99:59:50"}, {6000, "100:00:00"},
      {9999, "166:39:00"},     // a registered car that has not finished
      {100000, "1666:40:00"},  // a row no car registered
  };
  for (const Case& c : cases)
    EXPECT_EQ(getTime(c.seconds), c.text) << "t = " << c.seconds;
}

TEST(RaceTimeFormatTest, GetTimeOfNonsenseTimesStaysReadable) {
  EXPECT_EQ(getTime(-3.5f), "00:00:00");
  EXPECT_EQ(getTime(std::numeric_limits<float>::quiet_NaN()), "00:00:00");
  // Huge values are capped instead of overflowing the minutes.
  EXPECT_EQ(getTime(std::numeric_limits<float>::infinity()), "2147483647:00:00");
  // The largest finite float meets the same cap as infinity: the largest 32-bit int as minutes,
  // with the rest zero.
  EXPECT_EQ(getTime(std::numeric_limits<float>::max()), "2147483647:00:00");
}

// Up to `width` letters are kept and spaces fill the line to width + 1, so a space follows even a
// full name. "Device" at 15 is 6 letters and 10 spaces; a negative width acts like 0.
TEST(RaceTimeFormatTest, LimitCutsAndPadsToWidthPlusOne) {
  struct Case {
    std::string text;
    int width;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"Device", 15, "Device" + std::string(10, ' ')},
      {"ABCDEFGHIJKLMNOPQRST", 15, "ABCDEFGHIJKLMNO "},
      {"ABCDEFGHIJKLMNO", 15, "ABCDEFGHIJKLMNO "},
      {"ABCDEFGHIJKLMNOP", 15, "ABCDEFGHIJKLMNO "},
      {"", 15, std::string(16, ' ')},
      {"Sprinter", 14, "Sprinter" + std::string(7, ' ')},
      {"abc", 0, " "},
      {"abc", -4, " "},
      // Letters, not bytes: the cut keeps whole UTF-8 characters.
      {"J\xC3\xBCrgen M\xC3\xBCller-Schmidt", 8, "J\xC3\xBCrgen M "},
      {"\xC3\xBC\xC3\xBC", 4, "\xC3\xBC\xC3\xBC   "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Limit(c.text, c.width), c.out) << c.text << " / " << c.width;
  }
  // size() counts bytes, which equal letters only because these names are plain ASCII.
  EXPECT_EQ(Limit("Player", 15).size(), 16u);
  EXPECT_EQ(Limit("ABCDEFGHIJKLMNOPQRST", 14).size(), 15u);
}

}  // namespace
}  // namespace gridline
