// Races with the player at the wheel (autoplay off), driven by scripted touches: the car drives
// itself at the fixed throttle, the brake zone stops and then reverses it, a car that leaves the
// track sees "Wrong" and is put back; and the zones that switch the AI's obstacle avoidance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/driver_controller.hpp"
#include "ai/switch_oa_mode.hpp"
#include "modes/touch_script.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race_fixture.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

TouchScript Script(const std::string& text) {
  Result<TouchScript> r = ParseTouchScript(text, "test");
  EXPECT_TRUE(r) << r.error();
  return r ? *r : TouchScript{};
}

// A race whose player's car takes its touches from a script, frame by frame.
struct PlayerRace : RaceFixture {
  explicit PlayerRace(const std::string& script, int track = 0)
      : RaceFixture({.track = track, .car = 0, .player = Script(script)}), script_(Script(script)) {
    start_ = Now();
  }
  void RunFor(float seconds) {
    const float end = Now() + seconds;
    while (Now() < end) {
      Input& in = engine.input();
      in.SetTouches(script_.TouchesAt(Now() - start_, static_cast<float>(in.screenWidth()),
                                      static_cast<float>(in.screenHeight())));
      engine.RunFrames(1);
    }
  }
  VehiclePhysics& Player() const { return Get<VehiclePhysics>(0); }
  TouchScript script_;
  float start_ = 0;
};

TEST(PlayerRace, ThePlayersCarIsInPlayerMode) {
  PlayerRace race("0 none");
  Object& car = *race.Car(0);
  EXPECT_FALSE(car.GetComponent<VehicleStandardInput>()->AIDriven);
  EXPECT_TRUE(car.GetComponent<DriverController>()->enabled());
  EXPECT_FALSE(car.GetComponent<AIDriverController>()->enabled());
  EXPECT_FALSE(car.GetComponent<LapCounter>()->AIDriven);
  // Opponents stay with their AI.
  EXPECT_TRUE(race.Car(1)->GetComponent<VehicleStandardInput>()->AIDriven);
}

TEST(PlayerRace, HoldingNothingDrivesOnAtTheFixedThrottle) {
  PlayerRace race("0 none");
  race.RunCountdown();
  race.RunFor(3);
  EXPECT_FLOAT_EQ(race.Player().throttleInput(), 0.58f);
  EXPECT_FLOAT_EQ(race.Player().brakeInput(), 0);
  EXPECT_FLOAT_EQ(race.Player().steerInput(), 0);
  EXPECT_GT(race.Player().currentSpeed(), 10);
  // The tracker follows the car along its line.
  EXPECT_GT(race.Get<DriverController>(0).currentWaypoint, 3);
}

TEST(PlayerRace, TheBrakeZoneStopsTheCarAndThenReversesIt) {
  PlayerRace race("0 none\n8 brake\n");
  race.RunCountdown();
  race.RunFor(8 - (race.Now() - race.start_) - 0.1f);
  const float fast = race.Player().currentSpeed();
  ASSERT_GT(fast, 10);
  race.RunFor(0.3f);
  EXPECT_FLOAT_EQ(race.Player().throttleInput(), 0);
  EXPECT_FLOAT_EQ(race.Player().brakeInput(), 0.5f);
  // Held on: the car stops, then backs up.
  bool reversing = false;
  for (int i = 0; i < 20 * 10 && !reversing; ++i) {
    race.RunFor(0.1f);
    reversing = race.Player().currentSpeed() < -1;
  }
  EXPECT_TRUE(reversing) << "never reversed; speed " << race.Player().currentSpeed();
  EXPECT_FLOAT_EQ(race.Player().throttleInput(), -0.5f);
}

TEST(PlayerRace, ACarFarOffTheTrackSeesWrongAndIsPutBack) {
  PlayerRace race("0 none");
  race.RunCountdown();
  race.RunFor(15);  // past the off-track check's grace
  Object* wrong = race.engine.Find("/Canvas")->FindDescendant("Wrong");
  ASSERT_NE(wrong, nullptr);
  EXPECT_FALSE(wrong->activeSelf());
  DriverController& tracker = race.Get<DriverController>(0);
  // The opponents parked far away, so no waypoint the car could go back to is taken.
  for (int slot = 1; slot < CarDriver::totalCars; ++slot) {
    race.Car(slot)->GetComponent<RigidBody>()->SetKinematic(true);
    race.Car(slot)->transform().SetPosition({-5000, 0, 100.0f * static_cast<float>(slot)});
  }
  // Held 400 m off the track: the warning, then the respawn.
  Object& car = *race.Car(0);
  const Vec3 away = car.transform().position() + Vec3{400, 0, 400};
  float shownAt = -1, movedAt = -1;
  const float t0 = race.Now();
  while (race.Now() - t0 < 6) {
    car.transform().SetPosition(away);
    race.RunFor(kHeadlessFrameDelta);
    if (shownAt < 0 && wrong->activeSelf()) shownAt = race.Now() - t0;
    if (SqrMagnitude(car.transform().position() - away) > 100) {
      movedAt = race.Now() - t0;
      break;
    }
  }
  EXPECT_NEAR(movedAt, 4.5f, 0.1f) << "put back after just over 4.5 s";
  EXPECT_NEAR(shownAt, 2, 0.1f) << "the warning after just over 2 s";
  EXPECT_FALSE(wrong->activeSelf()) << "hidden again at the respawn";
  EXPECT_EQ(tracker.wpTime, 0);
}

TEST(SwitchOAMode, SwitchesOnlyCarsWithItsTag) {
  RaceFixture race({.track = 0, .car = 0});
  Object& zone = race.engine.CreateObject("OaZone");
  zone.AddComponent<BoxCollider>(Vec3{20, 5, 2});
  auto& sw = zone.AddComponent<SwitchOAMode>();
  race.engine.RunFrames(1);
  EXPECT_EQ(zone.layer(), kIgnoreRaycastLayer);
  EXPECT_TRUE(zone.GetComponent<BoxCollider>()->isTrigger());

  Object& car = *race.Car(3);  // tagged "Device"
  AIDriverController& ai = race.Get<AIDriverController>(3);
  Collider& body = *car.GetComponent<Collider>();
  ai.useObstacleAvoidance = true;
  sw.OnTriggerEnter(body);  // tagName "Untagged": not this car
  EXPECT_TRUE(ai.useObstacleAvoidance);
  sw.tagName = "Device";
  sw.OnTriggerEnter(body);
  EXPECT_FALSE(ai.useObstacleAvoidance);
  EXPECT_FLOAT_EQ(AIDriverController::m_sqrDistanceToWaypoint, ai.m_sqrDistanceToWpNoOa);
  sw.switchUseOaTo = true;
  sw.OnTriggerEnter(body);
  EXPECT_TRUE(ai.useObstacleAvoidance);
  EXPECT_FLOAT_EQ(AIDriverController::m_sqrDistanceToWaypoint, ai.m_sqrDistanceToWpOa);
}

// A hold-line zone leaves avoidance on and the shared radius alone: it only makes the car brake
// for what is ahead instead of steering round it, and its end lets it steer round again.
TEST(SwitchOAMode, AHoldLineZoneSwitchesTheBrakingOnlyMode) {
  RaceFixture race({.track = 0, .car = 0});
  Object& zone = race.engine.CreateObject("HoldLine");
  zone.AddComponent<BoxCollider>(Vec3{20, 5, 2});
  auto& sw = zone.AddComponent<SwitchOAMode>();
  sw.tagName = "Device";
  race.engine.RunFrames(1);
  AIDriverController& ai = race.Get<AIDriverController>(3);
  Collider& body = *race.Car(3)->GetComponent<Collider>();
  ai.useObstacleAvoidance = true;
  ai.onlyStoppingWhileOa = false;
  AIDriverController::m_sqrDistanceToWaypoint = 1200;
  for (const bool hold : {true, false}) {
    sw.switchOnlyStoppingTo = hold;
    sw.OnTriggerEnter(body);
    EXPECT_EQ(ai.onlyStoppingWhileOa, hold);
    EXPECT_TRUE(ai.useObstacleAvoidance);
    EXPECT_FLOAT_EQ(AIDriverController::m_sqrDistanceToWaypoint, 1200);
  }
}

struct ScriptCase {
  const char* name;
  const char* text;
  const char* error;  // empty: parses
};

void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << c.name;
}

class TouchScriptParse : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(TouchScriptParse, ReportsTheLineAndWhat) {
  const Result<TouchScript> r = ParseTouchScript(GetParam().text, "p.txt");
  if (std::string(GetParam().error).empty()) {
    EXPECT_TRUE(r) << r.error();
  } else {
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().substr(0, std::string(GetParam().error).size()), GetParam().error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TouchScriptParse,
    ::testing::Values(ScriptCase{"Good", "# warm up\n0 none\n2.5 left brake\n\n9 none\n", ""},
                      ScriptCase{"BadTime", "0 none\nsoon left\n", "p.txt:2: \"soon\""},
                      ScriptCase{"NegativeTime", "-1 left\n", "p.txt:1: \"-1\""},
                      ScriptCase{"TimeGoesBack", "5 left\n4 none\n", "p.txt:2: times must not"},
                      ScriptCase{"UnknownZone", "0 up\n", "p.txt:1: unknown zone \"up\""},
                      ScriptCase{"NoZone", "3\n", "p.txt:1: no zone"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TouchScript, TouchesTheMiddleOfEachHeldZone) {
  const TouchScript s = Script("1 left\n2 right brake\n3 none\n");
  EXPECT_TRUE(s.TouchesAt(0.5f, 1000, 500).empty());
  const auto left = s.TouchesAt(1.5f, 1000, 500);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].position.x, 250);
  EXPECT_EQ(left[0].position.y, 250);
  EXPECT_EQ(s.TouchesAt(2, 1000, 500).size(), 2u);
  EXPECT_TRUE(s.TouchesAt(9, 1000, 500).empty());
}

}  // namespace
}  // namespace gridline::testing
