// Stuck detection and respawn on a small fixture: a straight chain of six waypoints, a car with
// the AI driver's lists, and other cars of the race placed by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../race/race_fixture.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/ai_waypoint.hpp"
#include "ai/driver_controller.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/lap_counter.hpp"

namespace gridline::testing {
namespace {

constexpr float kSpacing = 30;  // m between waypoints along +z
constexpr int kWaypoints = 6;

struct RespawnFixture {
  RaceStaticsReset reset;
  Log log;
  Engine engine{log, 5};
  CarDriver* controller = nullptr;
  Object* car = nullptr;
  AIDriverController* ai = nullptr;
  AIRespawnController* respawn = nullptr;
  LapCounter* counter = nullptr;

  RespawnFixture() {
    log.StartCapture(false);
    engine.RunFrames(1);  // the race's timers read 0 as "not running"
    for (int line = 1; line <= 2; ++line) {
      Object& c = engine.CreateObject("Waypoints" + std::to_string(line));
      for (int i = 1; i <= kWaypoints; ++i) {
        Object& w = engine.activeScene().CreateObject("WP_" + std::to_string(i), &c);
        w.transform().SetPosition({line == 1 ? 0.0f : 4.0f, 0, kSpacing * (i - 1)});
        w.AddComponent<AIWaypoint>();
      }
    }
    controller = &engine.CreateObject("RaceController").AddComponent<CarDriver>();
    car = &engine.CreateObject("0-Test-player");
    car->AddComponent<RigidBody>(1000.0f).SetUseGravity(false);
    ai = &car->AddComponent<AIDriverController>();
    ai->m_waypointFolder = "Waypoints1";
    ai->useObstacleAvoidance = false;
    car->AddComponent<DriverController>().AIDriven = true;
    counter = &car->AddComponent<LapCounter>();
    counter->AIDriven = true;
    respawn = &car->AddComponent<AIRespawnController>();
    controller->cars[0] = ObjectRef(car);
    engine.RunFrames(1);
    EXPECT_EQ(ai->waypoints.size(), static_cast<std::size_t>(kWaypoints));
  }

  Object& Other(int slot, Vec3 at) {
    Object& o = engine.CreateObject(std::to_string(slot) + "-Other-device");
    o.transform().SetPosition(at);
    controller->cars[static_cast<std::size_t>(slot)] = ObjectRef(&o);
    return o;
  }
  Vec3 Waypoint(int index) const {
    return ai->waypoints[static_cast<std::size_t>(index)]->transform().position();
  }
};

struct StuckCase {
  const char* name;
  bool checkedBefore;  // false: the first check of the run, with its 2 s head start
  float metres;        // how far the car creeps in the first 4.5 s, along x
  bool countdown;
  float stuckAfter;  // s until reported stuck; 0: never within 9 s
};

void PrintTo(const StuckCase& c, std::ostream* os) {
  *os << c.name;
}

class StuckCheck : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckCheck, ReportsACarThatStaysPut) {
  const StuckCase& c = GetParam();
  RespawnFixture f;
  f.respawn->SetEnabled(false);  // the test asks the check itself, frame by frame
  f.ai->SetEnabled(false);
  if (c.countdown) LapCounter::stime = f.engine.time().time;
  const Vec3 start{-300, 100, 0};
  f.car->transform().SetPosition(start);
  if (c.checkedBefore) {
    f.respawn->com_old_pos = {};  // far away: the first check resets
    ASSERT_TRUE(f.respawn->IsCorrectMoving());
  } else {
    // The check as it starts: the car still within the radius of its reference point.
    f.respawn->com_old_pos = start;
    f.respawn->n_same_pos = -2;
  }
  const float t0 = f.engine.time().time;
  float stuckAt = 0;
  const float seconds = 9;
  for (int frame = 0; frame < static_cast<int>(seconds * 60) && stuckAt == 0; ++frame) {
    f.engine.RunFrames(1);
    const float t = f.engine.time().time - t0;
    f.car->transform().SetPosition(start + Vec3{c.metres * std::min(t / 4.5f, 1.0f), 0, 0});
    if (!f.respawn->IsCorrectMoving()) stuckAt = t;
  }
  if (c.stuckAfter == 0) {
    EXPECT_EQ(stuckAt, 0) << "stuck at " << stuckAt;
  } else {
    EXPECT_NEAR(stuckAt, c.stuckAfter, 2.0f / 60);
    EXPECT_TRUE(f.log.HasLine(LogLevel::Info, "n_same_pos:"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StuckCheck,
    ::testing::Values(StuckCase{"StandsStill", true, 0, false, 5},
                      StuckCase{"SixMetresIsStillStuck", true, 6, false, 5},
                      StuckCase{"SixPointTwoMetresResets", true, 6.2f, false, 0},
                      StuckCase{"FirstCheckGetsTwoSecondsMore", false, 0, false, 7},
                      StuckCase{"NeverDuringTheCountdown", true, 0, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacementCase {
  const char* name;
  int target;                    // the tracker's current waypoint
  std::vector<Vec3> others;      // offsets of other cars from the target waypoint
  std::vector<Vec3> othersPrev;  // offsets from the waypoint before the target
  std::optional<int> placedAt;   // waypoint index, or none when the car stays
  bool kinematic = false;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, PutsTheCarOnAFreeWaypoint) {
  const PlacementCase& c = GetParam();
  RespawnFixture f;
  f.ai->SetEnabled(false);
  const Vec3 lost{200, 0, 50};
  f.car->transform().SetPosition(lost);
  auto& body = *f.car->GetComponent<RigidBody>();
  body.SetKinematic(c.kinematic);
  if (!c.kinematic) body.SetVelocity({3, 0, 4});
  const int prev = c.target == 0 ? kWaypoints - 1 : c.target - 1;
  int slot = 1;
  for (Vec3 d : c.others)
    f.Other(slot++, f.Waypoint(c.target) + d);
  for (Vec3 d : c.othersPrev)
    f.Other(slot++, f.Waypoint(prev) + d);
  f.ai->currentWaypoint = c.target;
  f.ai->currentAngle = 12;
  f.ai->aiSteerAngle = 9;

  f.respawn->StartRespawn();
  EXPECT_FALSE(f.respawn->isStartingRespawn);
  EXPECT_EQ(f.ai->currentWaypoint, c.target) << "the tracker keeps its target";
  // The tallies count a respawn of a car in the race, and whether it moved the car.
  EXPECT_EQ(f.respawn->respawnCount, c.kinematic ? 0 : 1);
  EXPECT_EQ(f.respawn->respawnMovedCount, c.placedAt ? 1 : 0);
  if (!c.placedAt) {
    EXPECT_EQ(f.car->transform().position(), lost);
    return;
  }
  const Object& wp = *f.ai->waypoints[static_cast<std::size_t>(*c.placedAt)];
  EXPECT_EQ(f.respawn->currentRespawnPoint.get(), &wp);
  const Vec3 at = f.car->transform().position();
  EXPECT_LT(SqrMagnitude(at - (wp.transform().position() + Vec3{0, 2, 0})), 1e-6f);
  EXPECT_GT(Dot(f.car->transform().forward(), wp.transform().forward()), 0.999f);
  EXPECT_EQ(f.ai->currentAngle, 0);
  EXPECT_EQ(f.ai->aiSteerAngle, 0);
  // Stopped, and held from turning for a moment.
  EXPECT_EQ(body.velocity(), Vec3{});
  EXPECT_TRUE(body.freezeRotation());
  f.engine.RunFrames(20);
  EXPECT_FALSE(body.freezeRotation());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"Free", 3, {}, {}, 3},
                      PlacementCase{"NearCarSendsItBack", 3, {{0, 0, 15}}, {}, 2},
                      PlacementCase{"SixteenMetresIsFree", 3, {{16.1f, 0, 0}}, {}, 3},
                      PlacementCase{"BothTakenStays", 3, {{0, 0, 15}}, {{10, 0, 0}}, std::nullopt},
                      PlacementCase{"TakenFirstGoesToTheLast", 0, {{5, 0, 0}}, {}, kWaypoints - 1},
                      PlacementCase{"KinematicStays", 2, {}, {}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Respawn, TheTurnLockOutlastsARacePause) {
  RespawnFixture f;
  f.ai->SetEnabled(false);
  f.ai->currentWaypoint = 3;
  auto& body = *f.car->GetComponent<RigidBody>();
  f.respawn->StartRespawn();
  ASSERT_TRUE(body.freezeRotation());
  f.engine.RunFrames(6);  // 0.1 s of the lock's 0.25 s
  f.controller->Pause();
  f.engine.RunFrames(120);
  EXPECT_TRUE(body.freezeRotation()) << "the pause holds the lock with the rest of the race";
  f.controller->Pause();
  f.engine.RunFrames(8);
  EXPECT_TRUE(body.freezeRotation());
  f.engine.RunFrames(2);
  EXPECT_FALSE(body.freezeRotation()) << "released after 0.25 s of racing";
}

TEST(Respawn, NearTheStartLineTheLapIsCreditedFirst) {
  for (int target : {0, 1, 2}) {
    RespawnFixture f;
    f.ai->SetEnabled(false);
    f.counter->nLap = 1;
    f.ai->lapdone = true;
    f.ai->currentWaypoint = target;
    f.respawn->Respawn();
    EXPECT_EQ(f.counter->nLap, target <= 1 ? 2 : 1) << target;
  }
}

TEST(Respawn, AStuckCarIsPutBackEveryFiveSeconds) {
  RespawnFixture f;
  f.ai->SetEnabled(false);
  f.ai->currentWaypoint = 4;
  const Vec3 wall{50, 0, 0};
  int respawns = 0;
  float first = 0;
  const float t0 = f.engine.time().time;
  while (f.engine.time().time - t0 < 12.05f) {
    f.car->transform().SetPosition(wall);  // pinned: it never gets away
    f.engine.RunFrames(1);
    if (SqrMagnitude(f.car->transform().position() - wall) > 1) {
      if (respawns++ == 0) first = f.engine.time().time - t0;
    }
  }
  // Its first check found it far from the check's start point and began from 0, not -2.
  EXPECT_NEAR(first, 5, 0.05f);
  EXPECT_EQ(respawns, 2) << "then again five seconds later";
}

TEST(Respawn, ALostCarIsPutBackAfterTwoSecondsOnceTheGraceHasPassed) {
  RespawnFixture f;
  f.respawn->SetEnabled(false);  // only the driver's far-off check
  const Vec3 far{400, 0, 60};
  int respawnedAt = -1;
  for (int frame = 0; frame < 20 * 60 && respawnedAt < 0; ++frame) {
    f.car->transform().SetPosition(far);
    f.engine.RunFrames(1);
    if (SqrMagnitude(f.car->transform().position() - far) > 1) respawnedAt = frame;
  }
  ASSERT_GE(respawnedAt, 0) << "never respawned";
  const float t = f.engine.time().unscaledTime;
  EXPECT_GT(t, 14 + 2);
  EXPECT_LT(t, 14 + 2.2f);
}

}  // namespace
}  // namespace gridline::testing
