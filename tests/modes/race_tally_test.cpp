// The race's tallies, on real races: they add up, they agree with the board, and a player who
// touches nothing shows the trouble they are meant to find (wall hits, a stuck car, respawns).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../content/shipped_content.hpp"
#include "../race/race_fixture.hpp"
#include "modes/headless_race.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::RaceStaticsReset;
using testing::TempDir;

RaceOutcome Race(const RaceOptions& options) {
  RaceStaticsReset reset;
  TempDir dir{"gridline-tally"};
  Log log;
  log.StartCapture(false);
  Result<PrefsStore> prefs = PrefsStore::Open(dir.path() / "profile.db", log);
  EXPECT_TRUE(prefs) << prefs.error();
  if (!prefs) return {};
  return RunHeadlessRace(testing::ShippedContent(), *prefs, log, options);
}

// Every event is one of a car's tallied hits or respawns, in race order, on the lap.
void ExpectEventsAddUp(const RaceOutcome& out) {
  ASSERT_EQ(out.tallies.size(), out.cars.size());
  for (std::size_t car = 0; car < out.tallies.size(); ++car) {
    const CarTally& t = out.tallies[car];
    const auto of = [&](TallyEvent::Kind kind, bool movedOnly) {
      return std::count_if(out.events.begin(), out.events.end(), [&](const TallyEvent& e) {
        return e.car == static_cast<int>(car) && e.kind == kind && (!movedOnly || e.moved);
      });
    };
    EXPECT_EQ(of(TallyEvent::Kind::WallHit, false), t.wallHits) << "car " << car;
    EXPECT_EQ(of(TallyEvent::Kind::Respawn, false), t.respawns) << "car " << car;
    EXPECT_EQ(of(TallyEvent::Kind::Respawn, true), t.respawnsMoved) << "car " << car;
    EXPECT_LE(t.respawnsMoved, t.respawns);
  }
  for (std::size_t i = 0; i < out.events.size(); ++i) {
    EXPECT_GE(out.events[i].lapFraction, 0);
    EXPECT_LT(out.events[i].lapFraction, 1);
    if (i > 0) {
      EXPECT_GE(out.events[i].raceTime, out.events[i - 1].raceTime);
    }
  }
}

TEST(RaceTally, TheLapsOfEachFinisherAddUpToItsTimeOnTheBoard) {
  RaceOptions options;
  options.track = 0;
  options.laps = 2;
  const RaceOutcome out = Race(options);
  ASSERT_TRUE(out.ended);
  ExpectEventsAddUp(out);
  int finishers = 0;
  for (const CarResult& row : out.results) {
    if (row.time <= 0) continue;
    ++finishers;
    const auto slot = static_cast<std::size_t>(row.carindex);
    ASSERT_LT(slot, out.tallies.size());
    const std::vector<float>& laps = out.tallies[slot].laps;
    ASSERT_EQ(laps.size(), 2u) << row.playername << " in slot " << slot;
    float sum = 0;
    for (float lap : laps) {
      EXPECT_GT(lap, 20) << "a lap of the oval takes more than 20 s";
      sum += lap;
    }
    EXPECT_NEAR(sum, row.time, 0.05f) << "slot " << slot;
  }
  EXPECT_GE(finishers, 4);
}

TEST(RaceTally, APlayerWhoHoldsLeftIsStuckAtTheWallAndPutBack) {
  RaceOptions options;
  options.track = 1;
  options.laps = 1;
  options.maxSeconds = 120;
  Result<TouchScript> left = ParseTouchScript("0 left\n", "left.txt");
  ASSERT_TRUE(left) << left.error();
  options.player = *left;
  const RaceOutcome out = Race(options);
  ExpectEventsAddUp(out);
  ASSERT_FALSE(out.tallies.empty());
  const CarTally& player = out.tallies[static_cast<std::size_t>(options.car)];
  EXPECT_GT(player.wallHits, 0);
  EXPECT_GT(player.respawnsMoved, 0);
  // Against the wall until the respawn controller's five seconds are up, at least.
  EXPECT_GE(player.longestStuck, 4.9f);
  EXPECT_TRUE(player.laps.empty()) << "circling on the grid completes no lap";
}

}  // namespace
}  // namespace gridline
