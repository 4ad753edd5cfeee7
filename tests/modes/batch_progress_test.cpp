// The batch's progress: a bar redrawn in place on a terminal, a line every 5% otherwise.
#include "modes/batch_progress.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace gridline {
namespace {

// Checks the text that ShortDuration and BatchProgress return. The elapsed seconds are passed in,
// so no clock is involved and the results are exact. Off a terminal, Update returns an empty
// string until a new 5% step is reached and remembers the step it last printed, so the calls build
// on each other and each test makes its own object.
TEST(BatchProgressTest, ShortDurations) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Seconds round to the nearest and are dropped once there are hours: 7500 is 2 hours and 300
  // seconds, so 2h05m. Negative and NaN input give 0s, and huge input is capped.
  const Case cases[] = {{0, "0s"},     {44.6, "45s"},         {59.4, "59s"},   {60, "1m00s"},
                        {80, "1m20s"}, {3599, "59m59s"},      {3600, "1h00m"}, {7500, "2h05m"},
                        {-3, "0s"},    {1e300, "100000h00m"}, {NAN, "0s"}};
  for (const Case& c : cases)
    EXPECT_EQ(ShortDuration(c.seconds), c.text) << c.seconds;
}

TEST(BatchProgressTest, PlainLinesEveryTwentiethOfTheWay) {
  BatchProgress progress(800, false);
  int lines = 0;
  std::string first;
  for (std::size_t done = 0; done <= 800; ++done) {
    // Half a second a race: at 40 races 20 s have gone, and the 760 left need 380 s, which is
    // 6m20s.
    const std::string line = progress.Update(done, static_cast<double>(done) * 0.5);
    if (line.empty()) continue;
    ++lines;
    if (first.empty()) first = line;
    EXPECT_EQ(line.back(), '\n');
  }
  // 5%, 10%, ... 95%: the last step is the closing line's.
  EXPECT_EQ(lines, 19);
  EXPECT_EQ(first, "batch: 40 of 800 races, ETA 6m20s\n");
  EXPECT_EQ(progress.Finish(0, 400), "batch: 800 races in 6m40s\n");
  EXPECT_EQ(progress.Finish(3, 400), "batch: 800 races in 6m40s (3 failed)\n");
}

TEST(BatchProgressTest, AJumpOverSeveralStepsPrintsOneLine) {
  BatchProgress progress(100, false);
  EXPECT_EQ(progress.Update(1, 1), "");
  // Passes the 5, 10 and 15% steps at once. The next line is due at 20%, not 5% after this one.
  EXPECT_EQ(progress.Update(17, 17), "batch: 17 of 100 races, ETA 1m23s\n");
  EXPECT_EQ(progress.Update(18, 18), "");
  EXPECT_EQ(progress.Update(20, 20), "batch: 20 of 100 races, ETA 1m20s\n");
}

TEST(BatchProgressTest, ATerminalGetsABarRedrawnInPlace) {
  BatchProgress progress(8, true);
  // Two races in 10 s are 5 s each, so the six left take 30 s.
  const std::string bar = progress.Update(2, 10);
  EXPECT_EQ(bar.front(), '\r');
  EXPECT_EQ(bar.find('\n'), std::string::npos);
  for (const char* part : {"2/8", " 25%", "10s elapsed", "ETA 30s", "[#######......"})
    EXPECT_NE(bar.find(part), std::string::npos) << part << " in " << bar;
  EXPECT_NE(progress.Update(0, 0).find("ETA ?"), std::string::npos);  // nothing to go by yet
  // The closing line clears the bar first.
  EXPECT_EQ(progress.Finish(0, 40).substr(0, 4), "\r\x1b[K");
}

}  // namespace
}  // namespace gridline
