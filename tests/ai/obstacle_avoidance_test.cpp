// The AI driver's obstacle probes on small physics fixtures: a car built as the templates build
// it, driven by its own AI up a straight of two waypoint lines on flat ground, with boxes put
// in its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../platform/vehicle_fixture.hpp"
#include "../race/race_statics_reset.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_waypoint.hpp"
#include "content/car_spec.hpp"
#include "content/car_template_builder.hpp"
#include "race/car_driver.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

constexpr int kGroundLayer = 8;  // the probes must not see the road itself
constexpr int kWaypoints = 30;
constexpr float kSpacing = 20;  // m between waypoints along +z
constexpr float kLineGap = 4;   // m from "Waypoints1" (x = 0) across to "Waypoints2"

struct AvoidanceFixture : VehicleFixture {
  RaceStaticsReset reset;
  Object* car = nullptr;
  AIDriverController* ai = nullptr;
  AIMotorMapping* mapping = nullptr;
  VehicleStandardInput* input = nullptr;

  AvoidanceFixture() {
    FlatGround().SetLayer(kGroundLayer);
    for (int line = 1; line <= 2; ++line) {
      Object& c = engine.CreateObject("Waypoints" + std::to_string(line));
      for (int i = 0; i < kWaypoints; ++i) {
        Object& w = scene().CreateObject("WP_" + std::to_string(i + 1), &c);
        w.transform().SetPosition({line == 1 ? 0 : kLineGap, 0, kSpacing * i});
        w.AddComponent<AIWaypoint>();
      }
    }
    CarSpec spec;
    spec.name = "Car";
    spec.vehicle = MidCar().settings;
    spec.geometry = MidCar().geometry;
    car = &BuildCarTemplate(scene(), spec);
    ai = &car->AddComponent<AIDriverController>();
    ai->m_waypointFolder = "Waypoints1";
    ai->useObstacleAvoidance = true;
    ai->viewPoint = ObjectRef(car->FindChild("ViewPoint"));
    ai->flWheel = ObjectRef(car->FindChild("WheelFL"));
    ai->frWheel = ObjectRef(car->FindChild("WheelFR"));
    ai->visibleLayers = kAllLayers & ~LayerBit(kGroundLayer);
    mapping = &car->AddComponent<AIMotorMapping>();
    input = &car->AddComponent<VehicleStandardInput>();
    input->ZEnable();
  }

  Vec3 Eye() const { return ai->viewPoint->transform().position(); }
  float ForwardSpeed() { return Physics(*car).currentSpeed(); }  // km/h, negative backwards
};

TEST(ObstacleProbes, SeventeenProbePointsOfTheConfiguredReach) {
  AvoidanceFixture f;
  f.Frame();
  for (const char* name :
       {"viewPointLeftGO", "viewPointRightGO", "centerPointRGO", "centerPointEndRGO",
        "viewPointEndGO", "viewPointLeftEndGO", "viewPointRightEndGO", "leftFrontSideGO",
        "leftFrontSideEndGO", "leftRearSideGO", "leftRearSideEndGO", "rightFrontSideGO",
        "rightFrontSideEndGO", "rightRearSideGO", "rightRearSideEndGO", "leftDirectionGO",
        "rightDirectionGO"})
    EXPECT_NE(f.car->FindChild(name), nullptr) << name;
  EXPECT_NEAR(f.ai->m_leftRightDistanceLength, std::sqrt(10.0f * 10 + 4 * 4), 1e-3f);
  EXPECT_NEAR(f.ai->m_leftRightSideDistanceLength, 3, 1e-4f);
  EXPECT_NEAR(f.ai->m_frontDistanceLength, 10, 1e-4f);
}

TEST(ObstacleProbes, SteersAwayOnlyFromWhatIsThere) {
  AvoidanceFixture f;
  f.Frame();
  bool hit = true;
  EXPECT_FLOAT_EQ(f.ai->ObstacleAvoidanceSteering(hit), 0);
  EXPECT_FALSE(hit) << "the ground is on a layer the probes skip";

  const Vec3 eye = f.Eye();
  f.StaticBox("Obstacle", {eye.x, 0.75f, eye.z + 6 + 1}, {1.8f, 1.5f, 2});
  const float angle = f.ai->ObstacleAvoidanceSteering(hit);
  EXPECT_TRUE(hit);
  EXPECT_NE(angle, 0);
  // Only the forward probes see it: full lock to the right.
  EXPECT_NEAR(angle, f.ai->m_currentMaxSteerAngle, 1e-4f);
  EXPECT_FALSE(f.ai->m_backwardDriving) << "6 m is not close enough to back away";
}

// A stopped car in the lane: a box of a car's size and weight.
constexpr float kStoppedMass = 1200;
const Vec3 kCarSize{1.8f, 1.5f, 4.2f};

TEST(ObstacleAvoidance, PassesAStoppedCarInItsLane) {
  AvoidanceFixture f;
  // With a sixth of the lock at most, a car needs about 20 m of reach to get round a stopped
  // car at speed (the race's cars keep 10 m and brush it instead).
  f.ai->oADistance = 20;
  Object& stopped = f.BoxBody("Stopped", {0, kCarSize.y / 2, 40}, kCarSize, kStoppedMass);
  const auto contacts = [&] { return f.world().bodyContactCount(); };
  ASSERT_EQ(contacts(), 0u);
  // Beyond it wherever it is: a car that shoves it down the road has not passed it.
  const auto ahead = [&] {
    return f.car->transform().position().z - stopped.transform().position().z;
  };
  const bool passed = f.StepUntil([&] { return ahead() > 10; }, 20);
  EXPECT_TRUE(passed) << "still " << -ahead() << " m behind it";
  EXPECT_EQ(contacts(), 0u);
  EXPECT_LT(std::fabs(f.car->transform().position().x), kLineGap + 2) << "back near its line";
}

TEST(ObstacleAvoidance, BacksAwayFromAWallThenDrivesOnAndBrakesOnTheNextApproach) {
  AvoidanceFixture f;
  f.Frame();
  // Across the road, its face 1.5 m ahead of the probes' origin; the car stands still.
  const float face = f.Eye().z + 1.5f;
  f.StaticBox("Wall", {0, 1, face + 0.5f}, {20, 2, 1});

  // At rest there is nothing to stop: it reverses at once.
  ASSERT_TRUE(f.StepUntil([&] { return f.ai->m_isBackwardDriving; }, 0.1f));
  EXPECT_FLOAT_EQ(f.mapping->motorInput, -0.5f);
  float backwardSeconds = 0, slowest = 0;
  ASSERT_TRUE(f.StepUntil(
      [&] {
        if (f.ForwardSpeed() < -1) backwardSeconds += kFixedStep;
        slowest = std::min(slowest, f.ForwardSpeed());
        return !f.ai->m_backwardDriving;
      },
      5));
  EXPECT_GT(backwardSeconds, 1);
  EXPECT_LT(slowest, -10) << "km/h";
  // Backing away ends once the front probes read more than 8 m (or nothing).
  EXPECT_GT(face - f.Eye().z, 7.5f);

  // Front clear: throttle again, and the car rolls forward.
  ASSERT_TRUE(f.StepUntil([&] { return f.ForwardSpeed() > 5; }, 3));
  EXPECT_FLOAT_EQ(f.mapping->motorInput, 1.8f);
  EXPECT_FALSE(f.ai->m_isBackwardDriving);

  // Coming back at speed it asks to stop first, and reverses only once slow.
  bool braked = false;
  ASSERT_TRUE(f.StepUntil(
      [&] {
        if (f.ai->m_backwardDriving && !f.ai->m_isBackwardDriving) {
          EXPECT_FLOAT_EQ(f.mapping->motorInput, 0);
          EXPECT_FLOAT_EQ(f.mapping->brakeInput, 1);
          braked = true;
        }
        return f.ai->m_isBackwardDriving;
      },
      10));
  EXPECT_TRUE(braked);
  EXPECT_LE(f.ai->m_currentSpeed, 2) << "speed measure when reversing began";
}

TEST(ObstacleAvoidance, BacksAwayWithItsNoseAgainstTheObstacle) {
  AvoidanceFixture f;
  f.Frame();
  const float nose = f.car->transform().position().z + MidCar().geometry.bodySize.z / 2;
  f.StaticBox("Wall", {0, 1, nose + 0.05f + 0.5f}, {20, 2, 1});
  EXPECT_TRUE(f.StepUntil([&] { return f.ai->m_isBackwardDriving; }, 2));
  EXPECT_TRUE(f.StepUntil([&] { return f.ForwardSpeed() < -5; }, 3));
}

}  // namespace
}  // namespace gridline::testing
