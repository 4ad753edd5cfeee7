// The human driver's tracker on a small fixture: a straight chain of waypoints well away from
// the origin, a weightless car moved by hand, and the "Wrong" warning under the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "../race/race_fixture.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/ai_waypoint.hpp"
#include "ai/driver_controller.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

constexpr int kWaypoints = 20;
constexpr float kSpacing = 50;       // m between waypoints along +z: more than the 34.6 m radius
constexpr float kLineOffset = 6;     // m from "Waypoints1" across to "Waypoints2"
constexpr float kNearOffset = 60;    // m aside: outside the switching radius, well inside "far"
constexpr float kFarOffset = 400;    // m aside: beyond 189.7 m from every look-ahead point
constexpr float kTopSpeed = 100;     // km/h
const Vec3 kBase{500, 0, 800};       // first waypoint of "Waypoints1"
constexpr float kStep = kFixedStep;  // every frame is one physics step

struct TrackerFixture {
  RaceStaticsReset reset;
  Log log;
  Engine engine{log, 3};
  CarDriver* controller = nullptr;
  Object* car = nullptr;
  RigidBody* body = nullptr;
  DriverController* driver = nullptr;
  AIRespawnController* respawn = nullptr;
  VehiclePhysics* physics = nullptr;
  VehicleStandardInput* input = nullptr;
  Object* wrong = nullptr;

  // `vehicle` adds the components brake assistance works through; `startClock` lets the engine run
  // that long before the car (and so its tracker) exists.
  explicit TrackerFixture(bool vehicle = false, float startClock = 0, Vec3 startAt = Centre(0)) {
    log.StartCapture(false);
    for (int line = 1; line <= 2; ++line) {
      Object& c = engine.CreateObject("Waypoints" + std::to_string(line));
      for (int i = 0; i < kWaypoints; ++i) {
        Object& w = engine.activeScene().CreateObject("WP_" + std::to_string(i + 1), &c);
        w.transform().SetPosition(kBase + Vec3{line == 1 ? 0 : kLineOffset, 0, kSpacing * i});
        w.AddComponent<AIWaypoint>();
      }
    }
    Object& canvas = engine.CreateObject("Canvas");
    wrong = &engine.activeScene().CreateObject("Wrong", &canvas);
    wrong->SetActive(false);
    controller = &engine.CreateObject("RaceController").AddComponent<CarDriver>();
    while (engine.time().unscaledTime < startClock)
      Frame();

    car = &engine.CreateObject("0-Test-player");
    car->transform().SetPosition(startAt);
    body = &car->AddComponent<RigidBody>(1000.0f);
    body->SetUseGravity(false);
    if (vehicle) {
      VehicleSettings settings;
      settings.maxForwardSpeed = kTopSpeed;
      settings.aeroDrag = 0;  // the speed stays what the test sets
      physics = &car->AddComponent<VehiclePhysics>(settings);
      // Without a target the input bridge leaves the request where the tracker put it.
      input = &car->AddComponent<VehicleStandardInput>();
    }
    driver = &car->AddComponent<DriverController>();
    driver->m_waypointFolder = "Waypoints1";
    respawn = &car->AddComponent<AIRespawnController>();
    // These cars stand still for long stretches; only the tracker may call for a respawn.
    respawn->timeTillRespawn = 1e6f;
    controller->cars[0] = ObjectRef(car);
    Frame();
    EXPECT_EQ(driver->waypoints.size(), static_cast<std::size_t>(kWaypoints));
  }

  // The centre line: where the respawn controller also moves a human driver's waypoints.
  static Vec3 Centre(int i) {
    return kBase + Vec3{kLineOffset / 2, 0, kSpacing * static_cast<float>(i)};
  }
  void Frame() { engine.Frame(kStep); }
  void Place(Vec3 at) { car->transform().SetPosition(at); }
  // Frames until the clock has passed the off-track grace, the car held beside its target.
  void PassGrace() {
    while (engine.time().unscaledTime < 14.5f) {
      Place(Centre(driver->currentWaypoint) + Vec3{kNearOffset, 0, 0});
      Frame();
    }
  }
};

TEST(DriverControllerProgress, FollowsTheChainAndFlagsTheFinalStretch) {
  TrackerFixture f;
  // Started on the first waypoint: it was passed in the first frame.
  ASSERT_EQ(f.driver->currentWaypoint, 1);
  ASSERT_EQ(f.driver->prevWaypoint, 0);
  EXPECT_FLOAT_EQ(f.driver->wpTime, 0);

  std::vector<int> targets;
  int expected = 2;
  for (float z = 5; z <= kSpacing * kWaypoints; z += 5) {
    const int before = f.driver->currentWaypoint;
    f.driver->lapdone = false;
    f.Place(TrackerFixture::Centre(0) + Vec3{0, 0, z});
    f.Frame();
    const int now = f.driver->currentWaypoint;
    if (now == before) {
      EXPECT_FALSE(f.driver->lapdone) << "z " << z;
      continue;
    }
    targets.push_back(now);
    EXPECT_EQ(now, expected % kWaypoints) << "one waypoint at a time, z " << z;
    EXPECT_EQ(f.driver->prevWaypoint, before);
    // From eight before the end to three before it: the lap counter needs the flag before
    // the line.
    EXPECT_EQ(f.driver->lapdone, now >= kWaypoints - 8 && now <= kWaypoints - 3) << now;
    ++expected;
  }
  // Past the last waypoint the target wrapped to the start of the chain.
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.size(), static_cast<std::size_t>(kWaypoints - 1));
  EXPECT_EQ(targets.back(), 0);
  EXPECT_EQ(f.driver->prevWaypoint, kWaypoints - 1);
}

struct AssistCase {
  const char* name;
  float ratio;  // current speed over top speed
  float helpBrake;
  friend void PrintTo(const AssistCase& c, std::ostream* os) { *os << c.name; }
};

class DriverControllerBrakeAssist : public ::testing::TestWithParam<AssistCase> {};

TEST_P(DriverControllerBrakeAssist, AsksForTheHintedSteps) {
  const AssistCase& c = GetParam();
  TrackerFixture f(true);
  const int hinted = 5;
  f.driver->waypoints[hinted]->GetComponent<AIWaypoint>()->speed = -7;
  // Passing the waypoint before it makes the hinted one the target.
  f.driver->currentWaypoint = hinted - 1;
  f.Place(TrackerFixture::Centre(hinted - 1));
  f.Frame();
  ASSERT_EQ(f.driver->currentWaypoint, hinted);
  EXPECT_EQ(f.driver->nBrakes, 3) << "half a step per unit of the hint, truncated";

  const Vec3 velocity{0, 0, c.ratio * kTopSpeed / 3.6f};  // along the car's nose
  for (int step = 0; step < 5; ++step) {
    f.body->SetVelocity(velocity);
    f.input->helpBrake = 0;
    f.Frame();
    EXPECT_NEAR(f.physics->currentSpeed() / kTopSpeed, c.ratio, 1e-3f);
    EXPECT_NEAR(f.input->helpBrake, step < 3 ? c.helpBrake : 0.0f, 1e-4f) << "step " << step;
  }
  EXPECT_EQ(f.driver->nBrakes, 0) << "the steps are used up either way";
  EXPECT_EQ(f.driver->currentWaypoint, hinted);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DriverControllerBrakeAssist,
                         ::testing::Values(AssistCase{"FastGetsRatioTimesOnePointTwoFive", 0.6f,
                                                      0.75f},
                                           AssistCase{"BelowHalfGetsNothing", 0.4f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Frames the car spends far off, from its first far frame: when "Wrong" first showed and when
// the car was put back (0: not within the frames run).
struct FarRun {
  float shownAt = 0;
  float respawnedAt = 0;
  bool hiddenAtRespawn = false;
  Vec3 respawnedTo;
};

FarRun StayFar(TrackerFixture& f, float seconds) {
  FarRun run;
  const Vec3 far = TrackerFixture::Centre(f.driver->currentWaypoint) + Vec3{kFarOffset, 0, 0};
  const int frames = static_cast<int>(std::lround(seconds / kStep));
  for (int i = 1; i <= frames && run.respawnedAt == 0; ++i) {
    f.Place(far);
    f.Frame();
    const float t = static_cast<float>(i) * kStep;
    if (run.shownAt == 0 && f.wrong->activeSelf()) run.shownAt = t;
    if (SqrMagnitude(f.car->transform().position() - far) > 1) {
      run.respawnedAt = t;
      run.hiddenAtRespawn = !f.wrong->activeSelf();
      run.respawnedTo = f.car->transform().position();
    }
  }
  return run;
}

TEST(DriverControllerOffTrack, WarnsAfterTwoSecondsAndPutsTheCarBackAfterFourAndAHalf) {
  TrackerFixture f;
  f.PassGrace();
  ASSERT_FALSE(f.wrong->activeSelf());
  const int target = f.driver->currentWaypoint;
  const FarRun run = StayFar(f, 6);
  // The timer adds 0.02 s a frame, so "over 2 s" lands on the frame at 2.00 or the next.
  EXPECT_GT(run.shownAt, 2 - kStep / 2);
  EXPECT_LT(run.shownAt, 2 + 1.5f * kStep);
  EXPECT_GT(run.respawnedAt, 4.5f - kStep / 2);
  EXPECT_LT(run.respawnedAt, 4.5f + 1.5f * kStep);
  EXPECT_TRUE(run.hiddenAtRespawn);
  // On the target waypoint, moved to the centre line at the start, 2 m up.
  EXPECT_LT(Magnitude(run.respawnedTo - (TrackerFixture::Centre(target) + Vec3{0, 2, 0})), 1e-3f);
  EXPECT_FLOAT_EQ(f.driver->wpTime, 0);
}

TEST(DriverControllerOffTrack, ComingBackHidesTheWarningAndRestartsTheTimer) {
  TrackerFixture f;
  f.PassGrace();
  const FarRun first = StayFar(f, 3);
  ASSERT_GT(first.shownAt, 0);
  ASSERT_EQ(first.respawnedAt, 0);
  ASSERT_TRUE(f.wrong->activeSelf());

  f.Place(TrackerFixture::Centre(f.driver->currentWaypoint) + Vec3{kNearOffset, 0, 0});
  f.Frame();
  EXPECT_FALSE(f.wrong->activeSelf()) << "hidden on the first frame back";
  EXPECT_FLOAT_EQ(f.driver->wpTime, 0);

  // A full two seconds again before the next warning, not the one second that was left.
  const FarRun second = StayFar(f, 3);
  EXPECT_GT(second.shownAt, 2 - kStep / 2);
  EXPECT_LT(second.shownAt, 2 + 1.5f * kStep);
  EXPECT_EQ(second.respawnedAt, 0);
}

// The off-track check holds back only while the run's clock is within 14 s of `wpTime`. The
// start stores the clock there, but the first frame that does not count (the car in range, or
// the clock short of it) sets the timer to 0; so a tracker that starts after the run's first
// 14 s with its car already far off warns 2 s later, as after any waypoint.
TEST(DriverControllerOffTrack, ALateStartIsCheckedAtOnce) {
  const float start = 30;  // a race loads some time after the application started
  const Vec3 far = TrackerFixture::Centre(1) + Vec3{kFarOffset, 0, 0};
  TrackerFixture f(false, start, far);
  float shownAt = 0;
  while (shownAt == 0 && f.engine.time().unscaledTime < start + 14) {
    f.Place(far);
    f.Frame();
    if (f.wrong->activeSelf()) shownAt = f.engine.time().unscaledTime - start;
  }
  EXPECT_GT(shownAt, 2 - kStep / 2);
  EXPECT_LT(shownAt, 2 + 2.5f * kStep);
}

TEST(DriverControllerOffTrack, ARemotePlayersCarIsLeftAlone) {
  TrackerFixture f;
  f.car->SetTag("Network");
  // Only a waypoint reached moves the timer; the far check neither counts nor resets it.
  f.driver->wpTime = 0.25f;
  f.PassGrace();
  const Vec3 far = TrackerFixture::Centre(f.driver->currentWaypoint) + Vec3{kFarOffset, 0, 0};
  for (int i = 0; i < static_cast<int>(8 / kStep); ++i) {
    f.Place(far);
    f.Frame();
    ASSERT_FALSE(f.wrong->activeSelf());
  }
  EXPECT_EQ(f.car->transform().position(), far) << "not respawned";
  EXPECT_FLOAT_EQ(f.driver->wpTime, 0.25f);
}

TEST(DriverControllerNetwork, SetWaypointTakesTheRemoteRespawnPoint) {
  TrackerFixture f;
  f.log.StartCapture(false);
  f.driver->SetWaypoint(17);
  EXPECT_EQ(f.driver->currentWaypoint, 17);
  EXPECT_EQ(f.driver->prevWaypoint, 17);
  EXPECT_TRUE(f.log.HasLine(LogLevel::Info, "network respawn:17"));
}

}  // namespace
}  // namespace gridline::testing
