// Races beyond eight cars: a track with more grid markers and a race that asks for the cars.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/scene.hpp"
#include "race/scene_names.hpp"
#include "race_fixture.hpp"
#include "support/grid_variant.hpp"

namespace gridline::testing {
namespace {

constexpr int kTrack = 9;  // the longest lap: room for 64 slots in its last quarter

std::shared_ptr<const GameContent> GridOf(int slots) {
  Result<std::shared_ptr<const GameContent>> content = WithGridOf(*ShippedContent(), kTrack, slots);
  EXPECT_TRUE(content) << content.error();
  return content ? *content : nullptr;
}

RaceOptions Cars(int cars, int laps = 3) {
  RaceOptions options;
  options.track = kTrack;
  options.cars = cars;
  options.laps = laps;
  return options;
}

// Each slot's car stands on its own marker; rows and names follow the slot.
TEST(BigGrid, TheRaceFillsAsManySlotsAsItAsksFor) {
  struct Case {
    int slots, cars, expected;
  };
  for (const Case c : {Case{16, 16, 16}, Case{64, 64, 64}, Case{16, 8, 8}, Case{64, 12, 12}}) {
    SCOPED_TRACE(std::to_string(c.cars) + " cars on " + std::to_string(c.slots) + " slots");
    RaceFixture race(Cars(c.cars), 1, {}, GridOf(c.slots));
    ASSERT_EQ(CarDriver::totalCars, c.expected);
    ASSERT_EQ(CarDriver::instance->cars.size(), static_cast<std::size_t>(c.expected));
    ASSERT_TRUE(race.engine.RunUntil([] { return !LapCounter::results.empty(); }, 5));
    EXPECT_EQ(LapCounter::results.size(), static_cast<std::size_t>(c.expected));
    for (int slot = 0; slot < c.expected; ++slot) {
      const Object* car = race.Car(slot);
      ASSERT_NE(car, nullptr) << slot;
      EXPECT_TRUE(car->name().starts_with(std::to_string(slot) + "-")) << car->name();
      EXPECT_EQ(race.Get<LapCounter>(slot).carindex, slot);
      const Object* marker = race.engine.Find(names::GridMarkerPath(slot + 1));
      ASSERT_NE(marker, nullptr);
      EXPECT_LT(Distance(car->transform().position(), marker->transform().position()), 0.5f)
          << car->name();
    }
    // No car beyond the race's count, though the track has the markers.
    EXPECT_EQ(race.engine.FindAllWithTag(names::kDeviceTag).size(),
              static_cast<std::size_t>(c.expected - 1));
  }
}

// The live rank counts every car: a player held on the grid while fifteen cars drive off is
// sixteenth.
TEST(BigGrid, TheLiveRankCountsEveryCar) {
  RaceFixture race(Cars(16), 1, {}, GridOf(16));
  race.RunCountdown();
  race.Get<RigidBody>(0).SetKinematic(true);
  LapCounter& player = race.Get<LapCounter>(0);
  ASSERT_TRUE(race.engine.RunUntil([&] { return player.rank == 16; }, 40))
      << "rank " << player.rank;
}

// A 64-car race runs to its payout: every car is in the results, the board shows the first
// eight, and the player's reward follows its place.
TEST(BigGrid, ABigRaceEndsWithTheFirstEightOnTheBoard) {
  RaceFixture race(Cars(64, 1), 3, {}, GridOf(64));
  const RaceOutcome out = DriveLoadedRace(race.engine, *race.prefs, Cars(64, 1));
  ASSERT_TRUE(out.ended);
  ASSERT_EQ(out.results.size(), 64u);
  int finished = 0;
  for (const CarResult& row : out.results) {
    EXPECT_FALSE(row.playername.empty()) << row.carindex;
    finished += row.time < kUnfinishedTime;
  }
  EXPECT_GE(finished, 4);
  ASSERT_EQ(out.board.size(), static_cast<std::size_t>(kBoardRows));
  EXPECT_EQ(out.board[0].placeAndDriver.substr(0, 2), "1 ");
  EXPECT_EQ(out.board[7].placeAndDriver.substr(0, 2), "8 ");
  EXPECT_GE(out.credAfter, out.credBefore);
}

}  // namespace
}  // namespace gridline::testing
