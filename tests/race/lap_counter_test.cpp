// The lap counters on a shipped track with the cars held still, so each test decides when a car
// crosses the gate: laps credited only after the final stretch, lap-time messages, the finish,
// the fourth finisher's end of the race, the final board, the payout, the pause and the rank.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../platform/scene_fixture.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/driver_controller.hpp"
#include "garage/profile_keys.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/collider.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/lap_timing.hpp"
#include "race/race_time_format.hpp"
#include "race_fixture.hpp"

namespace gridline::testing {
namespace {

std::string Shown(const ComponentRef<UIText>& text) {
  return text && text->object().activeInHierarchy() ? text->text() : "";
}

// A race released and then held: no car moves and no tracker changes its progress by itself.
struct HeldRace : RaceFixture {
  explicit HeldRace(RaceOptions options = {.track = 0, .car = 0},
                    const std::function<void(PrefsStore&)>& prepare = {})
      : RaceFixture(options, 1, prepare) {
    RunCountdown();
    HoldCars();
    for (int i = 0; i < CarDriver::totalCars; ++i)
      Get<AIDriverController>(i).SetEnabled(false);
  }
  Collider& Gate() const { return *engine.Find("/newlap")->GetComponent<Collider>(); }
  LapCounter& Counter(int slot) const { return Get<LapCounter>(slot); }
  // The car's tracker reports the final stretch, then the car enters the gate.
  void Lap(int slot) const {
    Get<AIDriverController>(slot).lapdone = true;
    Counter(slot).OnTriggerEnter(Gate());
  }
  void Finish(int slot) const {
    Counter(slot).nLap = Counter(slot).totalLaps;
    Lap(slot);
  }
  void RunFor(float seconds) {
    const float end = Now() + seconds;
    engine.RunUntil([&] { return Now() >= end; }, seconds + 1);
  }
  std::string Caption(std::string_view path) const {
    return engine.Find(path)->GetComponent<UIText>()->text();
  }
};

TEST(LapCounting, TheGateCountsOnlyAfterTheFinalStretch) {
  HeldRace race;
  LapCounter& player = race.Counter(0);
  AIDriverController& tracker = race.Get<AIDriverController>(0);
  ASSERT_EQ(player.nLap, 1);
  EXPECT_EQ(race.Caption("/Canvas/Lap"), "LAP: 1/3");

  // Crossing the line right after the start counts nothing.
  player.OnTriggerEnter(race.Gate());
  EXPECT_EQ(player.nLap, 1);
  // Nor does any trigger other than the gate.
  tracker.lapdone = true;
  player.OnTriggerEnter(*race.Car(1)->GetComponent<Collider>());
  EXPECT_EQ(player.nLap, 1);

  tracker.prevWaypoint = 40;
  player.OnTriggerEnter(race.Gate());
  EXPECT_EQ(player.nLap, 2);
  EXPECT_FALSE(tracker.lapdone);
  EXPECT_FALSE(race.Get<DriverController>(0).lapdone);
  EXPECT_EQ(tracker.prevWaypoint, 0);
  EXPECT_EQ(race.Caption("/Canvas/Lap"), "LAP: 2/3");

  race.Lap(0);
  EXPECT_EQ(LapCounter::nfinish, 0);
  race.Lap(0);  // the third valid crossing finishes
  EXPECT_EQ(player.nLap, 4);
  EXPECT_EQ(race.Caption("/Canvas/Lap"), "LAP: 4/3");
  EXPECT_EQ(LapCounter::nfinish, 1);
  EXPECT_TRUE(LapCounter::finished);
  EXPECT_FLOAT_EQ(race.Get<VehiclePhysics>(0).maxForwardSpeed(), 20);
  const CarResult& row = LapCounter::results[0];
  EXPECT_NEAR(row.time, race.Now() - LapCounter::startTime, 1e-4f);
  EXPECT_TRUE(row.mine);
  EXPECT_EQ(Shown(LapCounter::btimeText), "- RACE RESULTS -");
  EXPECT_EQ(Shown(LapCounter::time1Text[0]).substr(0, 9), "1  Player");
  EXPECT_EQ(Shown(LapCounter::time1Text[1]), "") << "one finisher, one row";

  // A finished car keeps counting laps but never finishes twice.
  race.Lap(0);
  EXPECT_EQ(player.nLap, 5);
  EXPECT_EQ(LapCounter::nfinish, 1);
}

TEST(LapCounting, LapTimeMessagesRankAgainstEveryLapOfTheRace) {
  HeldRace race;
  LapCounter& player = race.Counter(0);
  struct Case {
    std::vector<float> earlierFaster;  // lap times before this one, relative to it
    std::string message;
  };
  const std::vector<Case> cases = {
      {{}, "- BEST LAP TIME -"},
      {{0}, "- BEST LAP TIME -"},  // as fast as the best is still the best
      {{-1}, "- SECOND LAP TIME -"},
      {{-1, -2, +1}, "- THIRD LAP TIME -"},
      {{-1, -2, -3}, "- LAP TIME -"},
  };
  for (const Case& c : cases) {
    race.RunFor(2);
    const float lap = race.Now() - player.startLapTime;
    LapCounter::lapsTime.clear();
    for (float d : c.earlierFaster)
      LapCounter::lapsTime.push_back(lap + d);
    player.nLap = 1;
    race.Lap(0);
    EXPECT_EQ(Shown(LapCounter::btimeText), c.message);
    EXPECT_EQ(Shown(LapCounter::time1Text[0]), std::string(18, ' ') + getTime(lap));
    EXPECT_FLOAT_EQ(LapCounter::lapsTime.back(), lap);
  }
  // The message goes after four seconds.
  race.RunFor(3.9f);
  EXPECT_NE(Shown(LapCounter::btimeText), "");
  race.RunFor(0.2f);
  EXPECT_EQ(Shown(LapCounter::btimeText), "");
  EXPECT_EQ(Shown(LapCounter::time1Text[0]), "");

  // An opponent's laps are timed but never announced; once anyone finished, nobody's are.
  race.Lap(3);
  EXPECT_EQ(Shown(LapCounter::btimeText), "");
  race.Finish(5);
  race.RunFor(4.5f);
  race.Lap(0);
  EXPECT_EQ(Shown(LapCounter::btimeText), "- RACE RESULTS -") << "no lap message after a finish";
  EXPECT_EQ(Shown(LapCounter::time1Text[0]).substr(0, 9), "1  Device");
}

struct PayoutCase {
  const char* name;
  std::vector<int> finishOrder;  // grid slots; 0 is the player
  int credits, points;
};

void PrintTo(const PayoutCase& c, std::ostream* os) {
  *os << c.name;
}

class Payout : public ::testing::TestWithParam<PayoutCase> {};

TEST_P(Payout, TheFourthFinisherEndsTheRaceAndThePlaceIsPaid) {
  HeldRace race;
  const PayoutCase& c = GetParam();
  for (int slot : c.finishOrder) {
    race.RunFor(0.5f);
    race.Finish(slot);
  }
  ASSERT_GT(LapCounter::endtime, 0);
  const int finishers = static_cast<int>(c.finishOrder.size());
  // The board shows the finishers in finishing order, nobody else yet.
  for (int i = 0; i < CarDriver::totalCars; ++i) {
    const std::string row = Shown(LapCounter::time1Text[static_cast<std::size_t>(i)]);
    if (i < finishers) {
      EXPECT_EQ(row.substr(0, 3), std::to_string(i + 1) + "  ") << i;
      EXPECT_EQ(row.substr(3),
                Limit(LapCounter::results[static_cast<std::size_t>(
                                              c.finishOrder[static_cast<std::size_t>(i)])]
                          .playername,
                      15))
          << i;
    } else {
      EXPECT_EQ(row, "") << i;
    }
  }

  // Thirty seconds on: the whole board, unfinished cars "UNRANKED" below the finishers.
  const float end = LapCounter::endtime;
  race.engine.RunUntil([&] { return race.Now() > end + 30; }, 31);
  race.engine.RunFrames(1);
  for (int i = 0; i < CarDriver::totalCars; ++i) {
    const auto k = static_cast<std::size_t>(i);
    EXPECT_NE(Shown(LapCounter::time1Text[k]), "") << i;
    if (i >= finishers) {
      EXPECT_EQ(Shown(LapCounter::time1bText[k]), "UNRANKED") << i;
      EXPECT_EQ(Shown(LapCounter::bonusText[k]), "") << i;
    }
  }
  EXPECT_FALSE(race.prefs->HasKey(keys::kCred.name)) << "paid before the 40 s";

  // Forty seconds on: paid, and the garage loads.
  race.engine.RunUntil([&] { return race.engine.activeScene().name() == "selectCars"; }, 11);
  EXPECT_GT(race.Now(), end + 40);
  EXPECT_LT(race.Now(), end + 40.1f);
  EXPECT_EQ(race.prefs->GetInt(keys::kCred.name, -1), 500 + c.credits);
  EXPECT_EQ(race.prefs->GetInt(keys::kScore.name, -1), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Payout,
    ::testing::Values(PayoutCase{"First", {0, 3, 5, 6}, 150, 250},
                      PayoutCase{"Second", {2, 0, 5, 6}, 100, 200},
                      PayoutCase{"Fourth", {2, 1, 5, 0}, 40, 100},
                      PayoutCase{"Eighth", {1, 2, 3, 4, 5, 6, 7, 0}, 0, 10},
                      // Still racing at the payout: nothing won, both keys written all the same.
                      PayoutCase{"Unfinished", {1, 2, 3, 4}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The player wins (150 credits, 250 points) on a profile whose values another program may change
// while the race runs; the payout adds to what the file holds at that moment.
struct PayoutIntoFileCase {
  const char* name;
  std::optional<int> credStart, scoreStart;  // in the profile before the race
  std::optional<int> credDuring;             // saved by another program during the race
  int credWant, scoreWant;
};

void PrintTo(const PayoutIntoFileCase& c, std::ostream* os) {
  *os << c.name;
}

class PayoutIntoFile : public ::testing::TestWithParam<PayoutIntoFileCase> {};

TEST_P(PayoutIntoFile, AddsToTheFilesValuesAndSaturates) {
  const PayoutIntoFileCase& c = GetParam();
  HeldRace race({.track = 0, .car = 0}, [&](PrefsStore& prefs) {
    if (c.credStart) prefs.SetInt(keys::kCred.name, *c.credStart);
    if (c.scoreStart) prefs.SetInt(keys::kScore.name, *c.scoreStart);
  });
  if (c.credDuring) {
    Result<PrefsStore> other = PrefsStore::Open(race.prefs->path(), race.log);
    ASSERT_TRUE(other) << other.error();
    other->SetInt(keys::kCred.name, *c.credDuring);
    ASSERT_TRUE(other->Save());
  }
  for (int slot : {0, 3, 5, 6}) {
    race.RunFor(0.5f);
    race.Finish(slot);
  }
  race.engine.RunUntil([&] { return race.engine.activeScene().name() == "selectCars"; }, 45);
  ASSERT_EQ(race.engine.activeScene().name(), "selectCars");
  EXPECT_FALSE(race.prefs->HasUnsavedChanges());
  EXPECT_EQ(race.prefs->GetInt(keys::kCred.name, -1), c.credWant);
  EXPECT_EQ(race.prefs->GetInt(keys::kScore.name, -1), c.scoreWant);
  Result<PrefsStore> reopened = PrefsStore::Open(race.prefs->path(), race.log);
  ASSERT_TRUE(reopened) << reopened.error();
  EXPECT_EQ(reopened->GetInt(keys::kCred.name, -1), c.credWant);
  EXPECT_EQ(reopened->GetInt(keys::kScore.name, -1), c.scoreWant);
}

constexpr int kIntMax = std::numeric_limits<int>::max();

INSTANTIATE_TEST_SUITE_P(
    Profiles, PayoutIntoFile,
    ::testing::Values(PayoutIntoFileCase{"SetDuringTheRace", 800, 40, 5000, 5150, 290},
                      PayoutIntoFileCase{"CreditsAtTheLargestInt", kIntMax, std::nullopt,
                                         std::nullopt, kIntMax, 250},
                      PayoutIntoFileCase{"ScoreNearTheLargestInt", std::nullopt, kIntMax - 47,
                                         std::nullopt, 650, kIntMax}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LapCounting, CarsRegisterTwoSecondsIntoTheCountdown) {
  RaceFixture race({.track = 5, .car = 3});
  const float start = LapCounter::stime;
  ASSERT_GT(start, 0);
  race.engine.RunUntil([&] { return race.Now() >= start + 1.9f; }, 3);
  for (const CarResult& row : LapCounter::results)
    EXPECT_EQ(row.time, kUnregisteredTime);
  race.engine.RunUntil([&] { return race.Now() > start + 2.1f; }, 3);
  for (int slot = 0; slot < CarDriver::totalCars; ++slot) {
    const CarResult& row = LapCounter::results[static_cast<std::size_t>(slot)];
    EXPECT_EQ(row.time, kUnfinishedTime) << slot;
    EXPECT_EQ(row.playername, slot == 0 ? "Player" : "Device");
    EXPECT_EQ(row.carname, race.Get<LapCounter>(slot).carName);
  }
}

// A car's name label floats at a fixed offset and angle from its car, whichever way the car
// turns, while something draws the race; a race no one watches leaves it riding with the car.
TEST(CarLabel, FloatsBesideItsCarOnlyWhileTheRaceIsDrawn) {
  RaceFixture race;
  race.RunCountdown();
  const Object& car = *race.Car(1);
  const Object* label = race.Get<LapCounter>(1).pname.get();
  ASSERT_NE(label, nullptr);
  race.engine.RunFrames(60);
  const Vec3 riding = label->transform().localPosition();
  race.engine.RunFrames(60);
  EXPECT_EQ(label->transform().localPosition(), riding) << "not drawn: it rides with the car";
  race.engine.SetRendering(true);
  for (int round = 0; round < 3; ++round) {
    race.engine.RunFrames(20);
    ExpectNear(label->transform().position() - car.transform().position(), {5, 0, 4}, 1e-3f);
    EXPECT_LT(AngleBetween(label->transform().rotation(), Quat::Euler(44, 48, 10)), 0.1f);
  }
}

TEST(LapCounting, APausedStretchCountsInNoLapAndNotInTheRaceClock) {
  HeldRace race;
  race.RunFor(3);
  const auto sinceLap = [&](int slot) {
    return race.engine.simulationTime() - race.Counter(slot).startLapTime;
  };
  const float lap = sinceLap(0);
  const float clock = race.engine.simulationTime() - LapCounter::startTime;
  CarDriver::instance->Pause();
  race.RunFor(10);
  CarDriver::instance->Pause();
  race.engine.RunFrames(1);
  const float frame = kHeadlessFrameDelta;
  EXPECT_NEAR(race.engine.simulationTime() - LapCounter::startTime, clock + frame, 1e-4f);
  EXPECT_NEAR(sinceLap(4), lap + frame, 1e-4f);
  EXPECT_EQ(race.Caption("/Canvas/Time"),
            getTime(race.engine.simulationTime() - LapCounter::startTime));
  // The lap that ends now is timed without the pause.
  race.Lap(0);
  EXPECT_NEAR(LapCounter::lapsTime.back(), lap + frame, 1e-4f);
  EXPECT_EQ(Shown(LapCounter::time1Text[0]), LapTimeRow(LapCounter::lapsTime.back()));
}

TEST(LapCounting, ARespawnAtTheStartLineCreditsTheLapAndCanFinish) {
  HeldRace race;
  LapCounter& car = race.Counter(2);
  car.OnRespawnLap();
  EXPECT_EQ(car.nLap, 1) << "no credit without the final stretch";
  race.Get<AIDriverController>(2).lapdone = true;
  car.OnRespawnLap();
  EXPECT_EQ(car.nLap, 2);
  // The respawn variant records the finish even on a row nobody registered.
  LapCounter::results[2] = CarResult(2, "", "", kUnregisteredTime);
  car.nLap = 3;
  race.Get<AIDriverController>(2).lapdone = true;
  car.OnRespawnLap();
  EXPECT_EQ(LapCounter::nfinish, 1);
  EXPECT_LT(LapCounter::results[2].time, kRankedBelow);
  EXPECT_EQ(LapCounter::results[2].playername, "Device");
}

TEST(LiveRank, ShowsThePlayersPlaceTwiceASecond) {
  HeldRace race;
  const auto set = [&](int slot, int lap, int passed) {
    race.Counter(slot).nLap = lap;
    race.Get<AIDriverController>(slot).prevWaypoint = passed;
  };
  for (int slot = 0; slot < CarDriver::totalCars; ++slot)
    set(slot, 1, 5);
  set(0, 1, 60);
  race.RunFor(0.6f);
  EXPECT_EQ(race.Caption("/Canvas/Rank"), "RANK: 1");
  set(3, 1, 61);  // further along the same lap
  set(6, 2, 0);   // a lap ahead
  race.RunFor(0.6f);
  EXPECT_EQ(race.Caption("/Canvas/Rank"), "RANK: 3");
  EXPECT_EQ(race.Counter(0).rank, 3);
}

}  // namespace
}  // namespace gridline::testing
