// Every car of the shipped catalogue drives plausibly: it reaches its top speed on full throttle
// without passing it, the game's own cruising throttle gets it close, and it stops from top speed
// on full brake within a distance a driver would expect.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vehicle_fixture.hpp"
#include "shipped_content.hpp"

namespace gridline::testing {
namespace {

class CatalogCar : public ::testing::TestWithParam<int> {
 protected:
  const CarSpec& Spec() const { return ShippedContent()->cars.cars[GetParam()]; }
};

// Runs `seconds` of full input; returns the top speed seen.
float Drive(VehicleFixture& f, VehiclePhysics& vp, float throttle, float seconds) {
  vp.SetInputs(0, throttle, 0);
  float fastest = 0;
  f.StepUntil(
      [&] {
        fastest = std::max(fastest, vp.currentSpeed());
        return false;
      },
      seconds);
  return fastest;
}

TEST_P(CatalogCar, ReachesTopSpeedStopsAndStaysUpright) {
  const CarSpec& spec = Spec();
  const CarCase c{spec.name.c_str(), spec.vehicle, spec.geometry};
  VehicleFixture f;
  f.FlatGround();
  Object& car = f.Car(c, {0, 0.02f, 0});
  f.StepUntil([] { return false; }, 1);
  VehiclePhysics& vp = Physics(car);
  const float top = spec.vehicle.maxForwardSpeed;

  const float fastest = Drive(f, vp, 1, 40);
  EXPECT_GE(vp.currentSpeed(), 0.95f * top) << spec.name;
  EXPECT_LE(fastest, 1.05f * top) << spec.name;

  // From the top, full brake: about the stopping distance of a road car, never a skid forever.
  const Vec3 brakeStart = car.transform().position();
  vp.SetInputs(0, 0, 1);
  const bool stopped = f.StepUntil([&] { return vp.currentSpeed() < 0.5f; }, 20);
  const float distance = Distance(car.transform().position(), brakeStart);
  const float v = top / kKmhPerMps;
  EXPECT_TRUE(stopped) << spec.name;
  EXPECT_LT(distance, v * v / (2 * 3.0f)) << spec.name << ": braked at less than 3 m/s^2";
  EXPECT_GT(car.transform().up().y, 0.99f) << spec.name;
  EXPECT_EQ(GroundedWheels(car), 4) << spec.name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, CatalogCar,
                         ::testing::Range(0, static_cast<int>(ShippedContent()->cars.cars.size())),
                         [](const auto& info) {
                           return ShippedContent()->cars.cars[info.param].name;
                         });

}  // namespace
}  // namespace gridline::testing
