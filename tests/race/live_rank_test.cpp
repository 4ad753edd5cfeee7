#include "race/live_rank.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace gridline {
namespace {

constexpr int kChain = 400;  // a smoothed chain: several hundred waypoints per lap

TEST(LiveRankTest, AheadByLapThenWaypointThenDistance) {
  const CarProgress player{2, 150, kChain, 25};
  struct Case {
    CarProgress other;
    bool ahead;
  };
  const std::vector<Case> cases = {
      {{3, 0, kChain, 99}, true},     // next lap, just past the line
      {{1, 399, kChain, 0}, false},   // end of the previous lap
      {{2, 151, kChain, 99}, true},   // one waypoint further
      {{2, 149, kChain, 0}, false},   // one waypoint behind
      {{2, 150, kChain, 24}, true},   // level, nearer its next waypoints
      {{2, 150, kChain, 25}, false},  // level and as near: the player keeps the place
      {{2, 150, kChain, 26}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAhead(c.other, player), c.ahead)
        << c.other.nLap << "/" << c.other.prevWaypoint << "/" << c.other.sqrDistance;
  }
}

TEST(LiveRankTest, ALateWaypointOfOneLapDoesNotBeatTheNextLap) {
  // With 100 per lap, lap 1 waypoint 350 (450) would outrank lap 2 waypoint 20 (220).
  const CarProgress player{2, 20, kChain, 10};
  const CarProgress behind{1, 350, kChain, 10};
  EXPECT_FALSE(IsAhead(behind, player));
  EXPECT_TRUE(IsAhead(player, behind));
}

TEST(LiveRankTest, ChainsOfDifferentLengthsCompareByShareOfTheLap) {
  const CarProgress player{1, 100, 400, 10};          // a quarter of the lap
  EXPECT_TRUE(IsAhead({1, 60, 200, 50}, player));     // 30 %
  EXPECT_FALSE(IsAhead({1, 40, 200, 50}, player));    // 20 %
  EXPECT_TRUE(IsAhead({1, 50, 200, 5}, player));      // level, nearer
  EXPECT_FALSE(IsAhead({1, 0, 0, 5}, {1, 0, 0, 5}));  // empty chains do not divide by zero
}

TEST(LiveRankTest, RankCountsCarsAhead) {
  const CarProgress player{2, 100, kChain, 30};
  const std::vector<CarProgress> others = {
      {2, 120, kChain, 0},  {1, 390, kChain, 0},  {3, 5, kChain, 0},
      {2, 100, kChain, 30}, {2, 100, kChain, 29}, {2, 80, kChain, 0},
  };
  EXPECT_EQ(LiveRank(player, others), 4);
  EXPECT_EQ(LiveRank(player, {}), 1);
}

TEST(LiveRankTest, NearestOfThreeDistances) {
  EXPECT_EQ(NearestSqrDistance(9, 4, 16), 4);
  EXPECT_EQ(NearestSqrDistance(1, 4, 16), 1);
  EXPECT_EQ(NearestSqrDistance(9, 4, 2), 2);
}

}  // namespace
}  // namespace gridline
