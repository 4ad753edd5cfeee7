// The drawn wheels: on the suspension, steered and spinning with their wheel colliders; copies
// move their own.
#include "vehicle/wheel_visuals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "../platform/vehicle_fixture.hpp"

namespace gridline::testing {
namespace {

const char* const kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// A car with a drawn wheel for each collider: beside it under the car, as the car templates
// have them ("TyreFL" ...), or, `elsewhere`, under an object of its own away from the car.
Object& CarWithDrawnWheels(VehicleFixture& f, Vec3 at = {0, 0.02f, 0}, float yaw = 0,
                           bool elsewhere = false) {
  f.engine.SetRendering(true);  // drawn wheels move only while something draws them
  Object& car = f.Car(MidCar(), at, yaw);
  Object* holder = &car;
  if (elsewhere) {
    holder = &f.scene().CreateObject("Holder");
    holder->transform().SetLocalPosition({5, 2, -3});
    holder->transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    holder->transform().SetLocalScale(Vec3::One() * 2);
  }
  WheelVisuals& visuals = car.AddComponent<WheelVisuals>();
  for (const char* name : kWheels) {
    Object& drawn = f.scene().CreateObject(std::string("Tyre") + (name + 5), holder);
    visuals.wheels.push_back({ComponentRef<WheelCollider>(&Wheel(car, name)), ObjectRef(&drawn)});
  }
  return car;
}

// "WheelFL" -> "TyreFL", beside the car's wheels or on the holder.
Object& Drawn(Object& car, const char* wheel) {
  const std::string name = std::string("Tyre") + (wheel + 5);
  Object* drawn = car.FindChild(name);
  if (!drawn) drawn = car.scene().Find("/Holder/" + name);
  EXPECT_NE(drawn, nullptr) << name;
  return drawn ? *drawn : car;
}

void ExpectOnPose(Object& car) {
  for (const char* name : kWheels) {
    SCOPED_TRACE(name);
    Vec3 p;
    Quat q;
    Wheel(car, name).GetWorldPose(p, q);
    const Transform& t = Drawn(car, name).transform();
    ExpectNear(t.position(), p, 1e-4f);
    // Degrees; AngleBetween in floats reads two quaternions a couple of ulps apart as 0.04 to
    // 0.06 degrees, so the bound sits above that.
    EXPECT_LT(AngleBetween(t.rotation(), q), 0.1f);
  }
}

// The angle (degrees, signed, positive to the right) of a drawn wheel's forward against its
// car's, about the car's up.
float YawOnCar(Object& car, const char* wheel) {
  const Vec3 f = Inverse(car.transform().rotation()) * Drawn(car, wheel).transform().forward();
  return std::atan2(f.x, f.z) * 180 / std::numbers::pi_v<float>;
}

TEST(WheelVisuals, SitOnTheGroundOnTheCompressedSuspension) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = CarWithDrawnWheels(f);
  f.Seconds(1);
  ExpectOnPose(car);
  for (const char* name : kWheels) {
    SCOPED_TRACE(name);
    const WheelCollider& w = Wheel(car, name);
    ASSERT_TRUE(w.isGrounded());
    EXPECT_GT(w.compression(), 0.01f);
    // Centre one radius over the ground, under its mount by the travel left.
    const Vec3 centre = Drawn(car, name).transform().position();
    EXPECT_NEAR(centre.y, w.radius(), 0.01f);
    EXPECT_NEAR(w.transform().position().y - centre.y, w.suspensionDistance() - w.compression(),
                1e-4f);
  }
}

TEST(WheelVisuals, HangAtFullTravelInTheAir) {
  VehicleFixture f;
  Object& car = CarWithDrawnWheels(f, {0, 5, 0});
  Body(car).SetUseGravity(false);
  f.Steps(2);
  ExpectOnPose(car);
  const WheelCollider& w = Wheel(car, "WheelRL");
  EXPECT_NEAR(w.transform().position().y - Drawn(car, "WheelRL").transform().position().y,
              w.suspensionDistance(), 1e-4f);
}

// Scaled, as the garage shows its cars, or drawn under another object: the same pose.
TEST(WheelVisuals, FollowOnAScaledCarAndFromAnywhereInTheScene) {
  for (const bool elsewhere : {false, true}) {
    SCOPED_TRACE(elsewhere ? "elsewhere" : "beside");
    VehicleFixture f;
    f.FlatGround();
    Object& car = CarWithDrawnWheels(f, {0, 0.02f, 0}, 25, elsewhere);
    car.transform().SetLocalScale(Vec3::One() * 1.3f);
    Physics(car).SetSteerInput(0.7f);
    Physics(car).SetThrottleInput(0.5f);
    f.Seconds(1.5f);
    ASSERT_GT(Wheel(car, "WheelFL").rpm(), 10);
    ExpectOnPose(car);
  }
}

struct SteerCase {
  const char* name;
  float input;  // -1 .. 1
  friend void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }
};

class WheelVisualsSteer : public ::testing::TestWithParam<SteerCase> {};
INSTANTIATE_TEST_SUITE_P(Inputs, WheelVisualsSteer,
                         ::testing::Values(SteerCase{"FullLeft", -1}, SteerCase{"Straight", 0},
                                           SteerCase{"HalfRight", 0.5f}, SteerCase{"FullRight", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(WheelVisualsSteer, FrontWheelsTurnWithTheSteerAngleRearOnesStayStraight) {
  VehicleFixture f;
  f.FlatGround();
  // Turned on the ground, so the yaw is measured against the car's own axes.
  Object& car = CarWithDrawnWheels(f, {0, 0.02f, 0}, 40);
  Physics(car).SetSteerInput(GetParam().input);
  f.Seconds(0.6f);  // lock to lock takes half a second
  for (const char* name : {"WheelFL", "WheelFR"}) {
    SCOPED_TRACE(name);
    const float steer = Wheel(car, name).steerAngle();
    EXPECT_EQ(steer > 1, GetParam().input > 0);
    EXPECT_EQ(steer < -1, GetParam().input < 0);
    EXPECT_NEAR(YawOnCar(car, name), steer, 0.1f);
  }
  for (const char* name : {"WheelRL", "WheelRR"})
    EXPECT_NEAR(YawOnCar(car, name), 0, 0.1f) << name;
}

TEST(WheelVisuals, SpinWithTheWheelsRpm) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = CarWithDrawnWheels(f);
  Physics(car).SetThrottleInput(1);
  f.Seconds(2);
  for (const char* name : kWheels) {
    SCOPED_TRACE(name);
    const WheelCollider& w = Wheel(car, name);
    const Quat before = Drawn(car, name).transform().localRotation();
    f.Frame();
    const float rpm = w.rpm();
    ASSERT_GT(rpm, 100) << "rolling forward";
    // One frame of one physics step turns the wheel by rpm / 60 turns a second.
    const float expected = std::fmod(rpm / 60 * 360 * kFixedStep, 360.0f);
    const float turned = AngleBetween(before, Drawn(car, name).transform().localRotation());
    EXPECT_NEAR(turned, std::min(expected, 360 - expected), 0.2f);
  }
  // Standing still the wheels stand still.
  Physics(car).SetThrottleInput(0);
  Physics(car).SetBrakeInput(1);
  f.Seconds(4);
  const Quat parked = Drawn(car, "WheelRR").transform().localRotation();
  f.Steps(5);
  EXPECT_LT(AngleBetween(parked, Drawn(car, "WheelRR").transform().localRotation()), 0.05f);
}

TEST(WheelVisuals, ACopyMovesItsOwnWheels) {
  VehicleFixture f;
  f.FlatGround();
  Object& original = CarWithDrawnWheels(f);
  Object& copy = f.engine.Instantiate(original, Vec3{10, 0.02f, 5}, Quat::Euler(0, 90, 0));
  const WheelVisuals& visuals = *copy.GetComponent<WheelVisuals>();
  ASSERT_EQ(visuals.wheels.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kWheels[i]);
    EXPECT_EQ(visuals.wheels[i].collider.get(), &Wheel(copy, kWheels[i]));
    EXPECT_EQ(visuals.wheels[i].mesh.get(), copy.FindChild(std::string("Tyre") + (kWheels[i] + 5)));
  }
  Physics(copy).SetSteerInput(1);
  f.Seconds(1);
  ExpectOnPose(original);
  ExpectOnPose(copy);
  EXPECT_NEAR(YawOnCar(original, "WheelFL"), 0, 0.1f);
  EXPECT_GT(YawOnCar(copy, "WheelFL"), 10);
}

TEST(WheelVisuals, AWheelWithoutItsColliderOrMeshIsLeftAlone) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = CarWithDrawnWheels(f);
  WheelVisuals& visuals = *car.GetComponent<WheelVisuals>();
  const Vec3 parked{0, -3, 0};
  Drawn(car, "WheelFL").transform().SetLocalPosition(parked);
  visuals.wheels[0].collider = nullptr;
  visuals.wheels[1].mesh = nullptr;
  f.engine.Destroy(Wheel(car, "WheelRL"));
  f.Seconds(0.5f);
  EXPECT_EQ(Drawn(car, "WheelFL").transform().localPosition(), parked);
  // The one left whole still follows its wheel.
  Vec3 p;
  Quat q;
  Wheel(car, "WheelRR").GetWorldPose(p, q);
  ExpectNear(Drawn(car, "WheelRR").transform().position(), p, 1e-4f);
}

}  // namespace
}  // namespace gridline::testing
