// The garage's track cycle.

#include "garage/track_cycle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/random/random.hpp"

namespace gridline {
namespace {

// Ten launches use every track once; the eleventh starts a new cycle, whose ten again use
// every track once; the log counts the tracks played before each pick.
TEST(TrackCycle, EveryTrackOnceBeforeAnyComesAgain) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    Log log;
    log.StartCapture(false);
    Random random(seed);
    std::vector<int> played;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
      order.push_back(NextTrack(played, 10, random, log));
    for (int cycle = 0; cycle < 2; ++cycle) {
      const std::set<int> seen(order.begin() + 10 * cycle, order.begin() + 10 * (cycle + 1));
      EXPECT_EQ(seen.size(), 10u) << "seed " << seed << " cycle " << cycle;
      EXPECT_EQ(*seen.begin(), 0);
      EXPECT_EQ(*seen.rbegin(), 9);
    }
    EXPECT_NE(std::vector<int>(order.begin(), order.begin() + 10),
              std::vector<int>(order.begin() + 10, order.end()))
        << "a new cycle is a new random order (seed " << seed << ")";
    const auto& lines = log.captured();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0].text, "tracksPlayed:0");
    EXPECT_EQ(lines[9].text, "tracksPlayed:9");
    EXPECT_EQ(lines[10].text, "tracksPlayed:0") << "the full list was emptied first";
  }
}

TEST(TrackCycle, TracksAlreadyPlayedAreSkipped) {
  Log log;
  Random random(7);
  std::vector<int> played = {0, 1, 2, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(NextTrack(played, 10, random, log), 3);
  EXPECT_EQ(played.size(), 10u);
}

}  // namespace
}  // namespace gridline
