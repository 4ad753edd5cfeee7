/*
 * Checks the race's timing rules as plain functions of their arguments: the countdown from a start
 * time and a clock reading, a lap's place among earlier laps, and the texts shown for laps.
 */
#include "race/lap_timing.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridline {
namespace {

TEST(LapTimingTest, CountdownCountsFiveToOneThenReleases) {
  struct Case {
    float now;
    int shown;
    bool release;
  };
  const float start = 10;
  // The value is 5 minus the whole seconds elapsed, held between 0 and 5: at 12.5, 2.5 seconds
  // have passed, so 5 - 2 = 3. Release comes at exactly five seconds.
  const std::vector<Case> cases = {
      {10, 5, false},
      {10.5f, 5, false},
      {11, 4, false},
      {11.01f, 4, false},
      {12.5f, 3, false},
      {13.9f, 2, false},
      {14.2f, 1, false},
      {14.99f, 1, false},
      {15, 0, true},
      {15.3f, 0, true},
      // A frame that comes seconds late still starts the race.
      {17.5f, 0, true},
      {100, 0, true},
      // A clock read before the start shows 5, never more.
      {9, 5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountdownValue(start, c.now), c.shown) << "now " << c.now;
    EXPECT_EQ(CountdownReleases(start, c.now), c.release) << "now " << c.now;
  }
}

TEST(LapTimingTest, LapPlaceAmongAllLapsOfTheRace) {
  const std::vector<float> laps = {62.5f, 60, 61, 70};
  struct Case {
    float lap;
    int place;
  };
  // Place is one plus the number of strictly faster laps, so a tie shares the better place: 61 has
  // only 60 ahead and is second. The list need not be sorted.
  const std::vector<Case> cases = {
      {59, 1}, {60, 1}, {60.5f, 2}, {61, 2}, {62, 3}, {65, 4}, {80, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LapTimePlace(laps, c.lap), c.place) << c.lap;
  EXPECT_EQ(LapTimePlace({}, 75), 1);
}

TEST(LapTimingTest, LapMessages) {
  EXPECT_EQ(LapTimeMessage(1), "- BEST LAP TIME -");
  EXPECT_EQ(LapTimeMessage(2), "- SECOND LAP TIME -");
  EXPECT_EQ(LapTimeMessage(3), "- THIRD LAP TIME -");
  EXPECT_EQ(LapTimeMessage(4), "- LAP TIME -");
  EXPECT_EQ(LapTimeMessage(9), "- LAP TIME -");
  EXPECT_EQ(LapTimeRow(65.25f), std::string(18, ' ') + "01:05:25");
}

TEST(LapTimingTest, LapCaptions) {
  EXPECT_EQ(LapCaption(1, 3), "LAP: 1/3");
  // A finished car's lap number passes the total and is shown unclamped.
  EXPECT_EQ(LapCaption(4, 3), "LAP: 4/3");
  EXPECT_EQ(LapCaption(0, 0), "LAP: 0/0");
}

}  // namespace
}  // namespace gridline
