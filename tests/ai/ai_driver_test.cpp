// The AI driver: its steering and speed arithmetic as tables, the waypoint bookkeeping on a
// small circle, and a catalogue car that laps real tracks on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "../content/shipped_content.hpp"
#include "../race/race_statics_reset.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "content/car_template_builder.hpp"
#include "content/game_scenes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/car_tuning.hpp"
#include "race/scene_names.hpp"
#include "track_fixture.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

// ---- Pure arithmetic ---------------------------------------------------------------------------

struct SpeedCase {
  float metresPerSecond, measure;
};

class SpeedMeasureTable : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedMeasureTable, DoublesAndRoundsHalvesToEven) {
  EXPECT_FLOAT_EQ(ai_driver::SpeedMeasure(GetParam().metresPerSecond), GetParam().measure);
}

INSTANTIATE_TEST_SUITE_P(Values, SpeedMeasureTable,
                         ::testing::Values(SpeedCase{0, 0}, SpeedCase{25.25f, 50},
                                           SpeedCase{25.75f, 52}, SpeedCase{0.25f, 0},
                                           SpeedCase{0.75f, 2}, SpeedCase{10.3f, 21}));

struct LimitCase {
  float speed, calcMaxSpeed, steerAngle, hsSteerAngle, limit;
};

class MaxSteerAngleTable : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MaxSteerAngleTable, FallsLinearlyWithSpeed) {
  const LimitCase& c = GetParam();
  EXPECT_NEAR(ai_driver::MaxSteerAngle(c.speed, c.calcMaxSpeed, c.steerAngle, c.hsSteerAngle),
              c.limit, 1e-5f);
}

// Halfway to the reference speed the limit is halfway between the two angles: 20 - 100 / 200 * (20
// - 5) = 12.5. Outside 0 to 200 it is held at the nearer end, so 400 gives 5 and -10 gives 20.
INSTANTIATE_TEST_SUITE_P(Values, MaxSteerAngleTable,
                         ::testing::Values(LimitCase{0, 200, 20, 5, 20},
                                           LimitCase{100, 200, 20, 5, 12.5f},
                                           LimitCase{200, 200, 20, 5, 5},
                                           LimitCase{400, 200, 20, 5, 5},
                                           LimitCase{-10, 200, 20, 5, 20},
                                           // No reference speed: the top-speed limit, not NaN.
                                           LimitCase{0, 0, 20, 5, 5}));

// The waypoint's place relative to the car, x to the right and z forward, with the expected angle
// between the car's nose and it.
struct AngleCase {
  float x, z, degrees;
};

class WaypointAngleTable : public ::testing::TestWithParam<AngleCase> {};

TEST_P(WaypointAngleTable, PositiveToTheRight) {
  EXPECT_NEAR(ai_driver::WaypointAngle(GetParam().x, GetParam().z), GetParam().degrees, 1e-3f);
}

// The signs of both coordinates matter. A plain x / z would divide by zero at {5, 0} and could not
// tell {0, -10}, straight behind, from {0, 10}, straight ahead.
INSTANTIATE_TEST_SUITE_P(Values, WaypointAngleTable,
                         ::testing::Values(AngleCase{0, 10, 0}, AngleCase{10, 10, 45},
                                           AngleCase{-10, 10, -45}, AngleCase{5, 0, 90},
                                           AngleCase{0, -10, 180}));

struct TowardsCase {
  float current, target, maxDelta, result;
};

class MoveTowardsTable : public ::testing::TestWithParam<TowardsCase> {};

TEST_P(MoveTowardsTable, NeverOvershoots) {
  const TowardsCase& c = GetParam();
  EXPECT_FLOAT_EQ(ai_driver::MoveTowards(c.current, c.target, c.maxDelta), c.result);
}

// With 1 left to go and a step of 2, the case from 9 lands on 10 rather than 11. The case from
// -9.5 checks the same on the way down, and equal values stay put.
INSTANTIATE_TEST_SUITE_P(Values, MoveTowardsTable,
                         ::testing::Values(TowardsCase{0, 10, 2, 2}, TowardsCase{0, -10, 2, -2},
                                           TowardsCase{9, 10, 2, 10},
                                           TowardsCase{-9.5f, -10, 2, -10},
                                           TowardsCase{3, 3, 2, 3}));

TEST(AIDriverArithmetic, BrakeStepsFromTheSpeedHint) {
  // The AI takes 0.45 steps per unit of hint, a human driver's tracker 0.5.
  EXPECT_EQ(BrakeSteps(-10, 0.45f), 4);
  // The product is -0.45 here and -1.35 on the next line, so a weak hint can ask for no step at
  // all. A zero or positive hint gives none either.
  EXPECT_EQ(BrakeSteps(-1, 0.45f), 0);
  EXPECT_EQ(BrakeSteps(-3, 0.45f), 1);
  EXPECT_EQ(BrakeSteps(0, 0.45f), 0);
  EXPECT_EQ(BrakeSteps(100, 0.45f), 0);
  // 7 * 0.5 = 3.5 becomes 3, so the fraction is dropped. Rounding halves to even, as the speed
  // measure does, would give 4.
  EXPECT_EQ(BrakeSteps(-7, 0.5f), 3);
  EXPECT_EQ(BrakeSteps(-10, 0.5f), 5);
}

// Of the indices 0 to 19 the stretch covers 12 to 17; the last two waypoints are already outside
// it.
TEST(AIDriverArithmetic, FinalStretchOfTwentyWaypoints) {
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(OnFinalStretch(i, 20), i >= 12 && i <= 17) << i;
}

// ---- Bookkeeping on a circle -------------------------------------------------------------------

struct CircleDriver : EngineFixture {
  RaceStaticsReset reset;
  Car car;
  AIMotorMapping* mapping = nullptr;

  // Builds a car whose AI component can be called by hand. The other driver is disabled and
  // obstacle avoidance is off, so waypoints alone decide the commands. The closing frame lets the
  // components start; the tests index waypoints and wp0 right after construction and rely on both
  // being filled.
  explicit CircleDriver(int count) {
    MakeTrack(engine.activeScene(), count);
    car = MakeCar(engine.activeScene(), "Car", {.spline = false});
    car.driver->SetEnabled(false);
    car.ai->useObstacleAvoidance = false;
    mapping = &car.object->AddComponent<AIMotorMapping>();
    engine.RunFrames(1, kFixedStep);
  }
};

TEST(AIDriverWaypoints, NextWaypointWrapsAndRemembersThePrevious) {
  CircleDriver t(5);
  AIDriverController& ai = *t.car.ai;
  ASSERT_EQ(ai.waypoints.size(), 5u);
  ai.currentWaypoint = 4;
  ai.NextWaypoint();
  EXPECT_EQ(ai.currentWaypoint, 0);
  EXPECT_EQ(ai.prevWaypoint, 4);
}

// Entering waypoint 3 loads its hint: 10 * 0.45 = 4.5, cut to 4 steps. Entering waypoint 4, which
// has no such hint, replaces the count with 0, so unused steps do not carry over to the next
// target.
TEST(AIDriverWaypoints, BrakeHintOfTheNewTarget) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  ai.waypoints[3]->GetComponent<AIWaypoint>()->speed = -10;
  ai.currentWaypoint = 2;
  ai.NextWaypoint();
  EXPECT_EQ(ai.nBrakes, 4);
  ai.NextWaypoint();
  EXPECT_EQ(ai.nBrakes, 0);
}

TEST(AIDriverWaypoints, LapDoneOnTheFinalStretchOnly) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  for (int target = 1; target < 20; ++target) {
    // Reset by hand for each target, because the flag outlasts the stretch: the lap test below
    // still finds it set after the wrap to the first waypoints. The loop starts at 1 so that
    // target - 1 is a valid index.
    ai.lapdone = false;
    ai.currentWaypoint = target - 1;
    ai.NextWaypoint();
    EXPECT_EQ(ai.lapdone, target >= 12 && target <= 17) << target;
  }
}

TEST(AIDriverWaypoints, TwoWaypointsStayInTheList) {
  CircleDriver t(2);
  AIDriverController& ai = *t.car.ai;
  ASSERT_EQ(ai.waypoints.size(), 2u);
  // Far from both: only the look-ahead distances change.
  t.car.object->transform().SetPosition({1000, 0, 0});
  // The look-ahead covers the target, the next waypoint and the one after. With two waypoints the
  // last index is (0 + 2) % 2 = 0 for target 0 and (1 + 2) % 2 = 1 for target 1, so the first and
  // third distances must agree. An unwrapped index would read past the list.
  for (int c = 0; c < 2; ++c) {
    ai.currentWaypoint = c;
    ai.CheckWP();
    EXPECT_EQ(ai.currentWaypoint, c);
    EXPECT_FLOAT_EQ(ai.sqrMagnitude, ai.sqrMagnitude2) << "after wraps back to the target";
    EXPECT_NE(ai.sqrMagnitude, ai.sqrMagnitude1);
  }
}

TEST(AIDriverWaypoints, CheckWPSkipsToTheNearestLookAhead) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  ai.currentWaypoint = 3;
  // On the centre-line point after the next one: the target becomes the one after that.
  t.car.object->transform().SetPosition(ai.wp0[5]);
  // The squared reach is a static member, shared by all drivers. It is set small here so that
  // standing exactly on point 5 is what triggers the skip. From target 3 the look-ahead points are
  // 3, 4 and 5; reaching 5 makes 6 the target and 5 the previous one, as if 3 and 4 had been
  // passed.
  AIDriverController::m_sqrDistanceToWaypoint = 1;
  ai.CheckWP();
  EXPECT_EQ(ai.currentWaypoint, 6);
  EXPECT_EQ(ai.prevWaypoint, 5);
  EXPECT_FLOAT_EQ(ai.sqrMagnitude2, 0);
}

// Six waypoints but three centre-line points: from target 4 the look-ahead indices are 4, 5 and 0,
// and the first two lie past the end of wp0. The car is far from point 0 as well, so the target
// has to stay at 4.
TEST(AIDriverWaypoints, ShortCentreLineReadsNothingPastIt) {
  CircleDriver t(6);
  AIDriverController& ai = *t.car.ai;
  ai.wp0.resize(3);  // as a chain with missing pairs leaves it
  ai.currentWaypoint = 4;
  t.car.object->transform().SetPosition({1000, 0, 0});
  ai.CheckWP();
  EXPECT_EQ(ai.currentWaypoint, 4);
}

// With no waypoints, index 0 refers to nothing, so the driver has to get through its steps without
// reading the list. It steers straight and gives 1.8, the same motor command as on a free road.
TEST(AIDriverWaypoints, EmptyChainStillGetsThrottle) {
  EngineFixture f;
  RaceStaticsReset reset;
  Car car = MakeCar(f.engine.activeScene(), "Car", {.spline = false});
  car.driver->SetEnabled(false);
  car.ai->useObstacleAvoidance = false;
  auto& mapping = car.object->AddComponent<AIMotorMapping>();
  f.engine.RunFrames(3, kFixedStep);
  EXPECT_TRUE(car.ai->waypoints.empty());
  EXPECT_EQ(car.ai->currentWaypoint, 0);
  EXPECT_FLOAT_EQ(mapping.motorInput, 1.8f);
  EXPECT_FLOAT_EQ(mapping.steerInput, 0);
}

TEST(AIDriverSteering, WaypointBehindTurnsAtSteeringSpeedUpToTheLimit) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  // Standing on waypoint 1's spot, facing away from waypoint 2 (+z is forward).
  const Vec3 from = ai.waypoints[0]->transform().position();
  const Vec3 to = ai.waypoints[1]->transform().position();
  // The car goes one waypoint spacing before the first waypoint, on the line through both, and
  // looks further back along that line. The target is therefore straight behind. At 180 degrees
  // either turning direction is right, which is why the checks compare absolute values.
  t.car.object->transform().SetPosition(from + (from - to));
  t.car.object->transform().LookAt(from + (from - to) * 2.0f);
  ai.currentWaypoint = 1;
  ai.currentAngle = 0;
  ai.SpeedControl();
  EXPECT_NEAR(std::fabs(ai.m_targetAngle), 180, 1);
  EXPECT_NEAR(std::fabs(ai.currentAngle), 2, 1e-4f) << "100 degrees/s for one 0.02 s step";
  // Another 200 steps of 2 degrees allow 400 degrees of travel, far more than the limit, so the
  // angle must have stopped there. The steering input is the angle as a share of that limit, hence
  // 1 at the stop.
  for (int i = 0; i < 200; ++i)
    ai.SpeedControl();
  EXPECT_NEAR(std::fabs(ai.aiSteerAngle), ai.steerAngle, 1e-4f);
  EXPECT_NEAR(std::fabs(t.mapping->steerInput), 1, 1e-5f);
}

// With both limits at 0 the share of angle to limit would be 0 / 0. The input has to come out as
// 0, since a NaN would travel on through the mapping to the car.
TEST(AIDriverSteering, ZeroSteeringRangeSteersStraight) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  ai.steerAngle = 0;
  ai.hsSteerAngle = 0;
  ai.currentWaypoint = 5;
  ai.SpeedControl();
  EXPECT_FLOAT_EQ(t.mapping->steerInput, 0);
  EXPECT_FLOAT_EQ(ai.aiSteerAngle, 0);
}

TEST(AIDriverSpeed, LetsOffAtTheLimitAndBrakesAboveIt) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  auto& body = t.car.object->AddComponent<RigidBody>(1000.0f);
  ai.m_maxSpeed = 40;
  body.SetVelocity({0, 0, 25.25f});  // measure 50: not above 50, and 40 is not above 50
  ai.SpeedControl();
  EXPECT_FLOAT_EQ(ai.m_currentSpeed, 50);
  EXPECT_FALSE(ai.m_isBraking);
  EXPECT_FLOAT_EQ(t.mapping->motorInput, 0);
  EXPECT_FLOAT_EQ(t.mapping->brakeInput, 0);
  // 26 m/s measures 52, past the 50 that did not brake yet. Between the speed limit of 40 and that
  // threshold the car coasts with neither pedal.
  body.SetVelocity({0, 0, 26});
  ai.SpeedControl();
  EXPECT_TRUE(ai.m_isBraking);
  EXPECT_FLOAT_EQ(t.mapping->brakeInput, 1);
  // A measure of 20 is well below the limit of 40, so the braking flag must drop and the throttle
  // return in the same call.
  body.SetVelocity({0, 0, 10});
  ai.SpeedControl();
  EXPECT_FALSE(ai.m_isBraking);
  EXPECT_FLOAT_EQ(t.mapping->motorInput, 1.8f);
}

TEST(AIDriverWaypoints, OffTrackTimerRunsOnlyAfterTheGrace) {
  CircleDriver t(20);
  AIDriverController& ai = *t.car.ai;
  t.car.object->transform().SetPosition({1000, 0, 1000});  // far from every look-ahead point
  ai.currentWaypoint = 0;
  float highest = 0;
  bool wrapped = false;
  // The first 14 s of the run never count.
  while (t.engine.time().unscaledTime < 13.9f) {
    t.Frame();
    ASSERT_FLOAT_EQ(ai.wpTime, 0) << t.engine.time().unscaledTime;
  }
  // Then the timer runs and starts again once it has passed 2 s.
  while (t.engine.time().unscaledTime < 17.5f) {
    const float before = ai.wpTime;
    t.Frame();
    highest = std::max(highest, ai.wpTime);
    // The timer restarts inside the driver, so a value lower than the frame before is the sign of
    // it.
    if (ai.wpTime < before) wrapped = true;
  }
  // Counting from 14 s, the timer passes 2 s shortly after 16 s, so the run to 17.5 s includes a
  // restart. The frame that crosses the mark may still show the overshoot of one step, up to about
  // 2.02.
  EXPECT_GT(highest, 1.9f);
  EXPECT_LE(highest, 2.0f + kFixedStep + 1e-4f);
  EXPECT_TRUE(wrapped);
  // Any frame near the track resets it.
  t.car.object->transform().SetPosition(ai.wp0[0] + Vec3{50, 0, 0});
  // 50 units beside the centre line is near enough to reset the timer but too far to count as
  // reaching the waypoint, so the target stays 0.
  t.Frame();
  EXPECT_FLOAT_EQ(ai.wpTime, 0);
  EXPECT_EQ(ai.currentWaypoint, 0);
}

// ---- On a real track ---------------------------------------------------------------------------

// A catalogue car on grid slot 1 of a shipped track, with the components an AI-driven car
// needs, in the order the templates hold them.
struct TrackCar {
  RaceStaticsReset reset;
  // Must stay above engine, which is constructed from it: members are built in declaration order
  // and destroyed in reverse, so the log also outlives the engine.
  Log log;
  Engine engine{log, 7};
  Object* car = nullptr;
  AIDriverController* ai = nullptr;
  AIMotorMapping* mapping = nullptr;
  VehicleStandardInput* vsi = nullptr;

  // Failures here use EXPECT and return, because GoogleTest's ASSERT macros cannot be used in a
  // constructor. An early return leaves ai null, so a test has to check it before touching the
  // car.
  explicit TrackCar(int number) {
    log.StartCapture(false);
    const auto content = ShippedContent();
    EXPECT_TRUE(content);
    if (!content) return;
    RegisterGameScenes(engine, content);
    EXPECT_TRUE(engine.LoadSceneNow(names::TrackSceneName(number)));
    Object* slot = engine.Find("/Ranks/SB_1");
    EXPECT_NE(slot, nullptr);
    if (!slot) return;
    // An opponent as the race fields it, handicap included.
    CarSpec spec = content->cars.cars[number % content->cars.cars.size()];
    // spec is a copy, so the handicap does not reach the catalogue. It has to be applied before
    // BuildCarTemplate reads the spec.
    ApplyOpponentHandicap(spec.vehicle);
    car = &BuildCarTemplate(engine.activeScene(), spec);
    car->transform().SetPositionAndRotation(slot->transform().position() + Vec3{0, 0.3f, 0},
                                            slot->transform().rotation());
    ai = &car->AddComponent<AIDriverController>();
    ai->m_waypointFolder = "Waypoints1";  // slot 1 starts on line 1
    // The obstacle sensors are not built yet: follow the waypoints alone.
    ai->useObstacleAvoidance = false;
    mapping = &car->AddComponent<AIMotorMapping>();
    vsi = &car->AddComponent<VehicleStandardInput>();
    // Comes last because it looks the components up on the car: it takes the driving mode from the
    // mapping and enables the AI driver, and would miss whatever was added later.
    vsi->ZEnable();
  }
};

class AIDriverLap : public ::testing::TestWithParam<int> {};

TEST_P(AIDriverLap, DrivesAFullLapOfItsChain) {
  TrackCar t(GetParam());
  ASSERT_NE(t.ai, nullptr);
  ASSERT_TRUE(t.vsi->AIDriven);
  auto* body = t.car->GetComponent<RigidBody>();
  ASSERT_NE(body, nullptr);
  ASSERT_FALSE(body->isKinematic());

  t.engine.RunFrames(1, kFixedStep);
  const int n = static_cast<int>(t.ai->waypoints.size());
  ASSERT_GT(n, 10);
  // The limits came from the car itself.
  EXPECT_FLOAT_EQ(t.ai->m_calcMaxSpeed, t.car->GetComponent<VehiclePhysics>()->maxForwardSpeed());

  int highest = 0, last = t.ai->currentWaypoint, laps = 0;
  float worstUp = 1;
  const bool done = t.engine.RunUntil(
      [&] {
        // A fall of more than half the chain is taken as the wrap past the start, and smaller
        // steps back are ignored. With n = 100, going from 99 to 0 counts as a lap if the target
        // had reached at least 97, so a jump back from the middle does not pass for one.
        const int c = t.ai->currentWaypoint;
        if (c < last - n / 2 && highest >= n - 3) ++laps;
        if (c >= last || c < last - n / 2) highest = std::max(highest, c);
        last = c;
        worstUp = std::min(worstUp, t.car->transform().up().y);
        return laps >= 1 && c >= 3;
      },
      150, kFixedStep);
  EXPECT_TRUE(done) << "target stuck at " << t.ai->currentWaypoint << " of " << n << ", highest "
                    << highest;
  // Holds because the run stops at waypoint 3 or later; right after the wrap the previous index
  // would be n - 1.
  EXPECT_EQ(t.ai->prevWaypoint + 1, t.ai->currentWaypoint);
  EXPECT_TRUE(t.ai->lapdone);
  // The y part of the up vector is the cosine of the tilt, so 0.8 allows about 37 degrees from
  // upright.
  EXPECT_GT(worstUp, 0.8f) << "car tilted or flipped";
}

// On track 9 a lone car of this test now and then needs the respawn controller, which it lacks;
// the whole races of tests/e2e drive every track.
INSTANTIATE_TEST_SUITE_P(Tracks, AIDriverLap, ::testing::Range(0, 9),
                         [](const auto& info) { return "Track" + std::to_string(info.param); });

TEST(AIDriverSpeed, BrakeAssistanceForTheHintedSteps) {
  TrackCar t(0);
  ASSERT_NE(t.ai, nullptr);
  // The car has to be rolling, because the top speeds set below are derived from its speed and
  // would be 0 at a standstill.
  t.engine.RunFrames(120, kFixedStep);
  auto& physics = *t.car->GetComponent<VehiclePhysics>();
  const float speed = physics.currentSpeed();
  ASSERT_GT(speed, 5);

  // Fast against the car's top speed: every hinted step asks for 0.75 of the ratio.
  physics.SetMaxForwardSpeed(speed / 0.8f);
  t.ai->nBrakes = 4;
  for (int i = 0; i < 4; ++i) {
    // No physics step runs between these calls to consume the request, so it is cleared by hand;
    // otherwise a value left from the first step could pass for the later ones. The ratio is 0.8,
    // and 0.75 * 0.8 = 0.6.
    t.vsi->helpBrake = 0;
    t.ai->SpeedControl();
    EXPECT_NEAR(t.vsi->helpBrake, 0.6f, 1e-4f) << i;
  }
  EXPECT_EQ(t.ai->nBrakes, 0);
  t.vsi->helpBrake = 0;
  t.ai->SpeedControl();
  EXPECT_FLOAT_EQ(t.vsi->helpBrake, 0);

  // Slow: no request, but the steps are used up all the same.
  physics.SetMaxForwardSpeed(speed / 0.3f);
  t.ai->nBrakes = 4;
  for (int i = 0; i < 4; ++i) {
    t.ai->SpeedControl();
    EXPECT_FLOAT_EQ(t.vsi->helpBrake, 0) << i;
  }
  EXPECT_EQ(t.ai->nBrakes, 0);
}

TEST(AIDriverPause, DoesNothingWhilePaused) {
  TrackCar t(0);
  ASSERT_NE(t.ai, nullptr);
  t.engine.RunFrames(60, kFixedStep);
  ASSERT_GT(t.ai->m_currentSpeed, 0);

  CarDriver::paused = true;
  // Marker values the driver would not leave standing: when running freely it writes 1.8 to the
  // motor input. Finding them unchanged after 100 frames shows that nothing was written during the
  // pause.
  t.mapping->motorInput = 0.25f;
  t.mapping->steerInput = 0.5f;
  const int target = t.ai->currentWaypoint;
  const float speed = t.ai->m_currentSpeed;
  const float angle = t.ai->currentAngle;
  t.engine.RunFrames(100, kFixedStep);
  EXPECT_FLOAT_EQ(t.mapping->motorInput, 0.25f);
  EXPECT_FLOAT_EQ(t.mapping->steerInput, 0.5f);
  EXPECT_EQ(t.ai->currentWaypoint, target);
  EXPECT_FLOAT_EQ(t.ai->m_currentSpeed, speed);
  EXPECT_FLOAT_EQ(t.ai->currentAngle, angle);

  CarDriver::paused = false;
  // The marker gives way to 1.8 once the pause ends, which shows that the pause was what had held
  // it.
  t.engine.RunFrames(2, kFixedStep);
  EXPECT_FLOAT_EQ(t.mapping->motorInput, 1.8f);
}

}  // namespace
}  // namespace gridline::testing
