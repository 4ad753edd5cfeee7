// Another player's car arriving on this machine: converted into a passive remote car and given
// the first free place of the grid.
#include "online/observable_script.hpp"

#include <gtest/gtest.h>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_holder.hpp"
#include "race/race_fixture.hpp"
#include "race/scene_names.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

class ObservableScriptTest : public ::testing::Test {
 protected:
  // A copy of car template 3, as the room service makes it for another player's car.
  Object& Arrive(bool byLocalClient = false) {
    // The copy is activated first and then notified by hand, because no room service runs in this
    // test to make that call.
    Object& car = race.engine.Instantiate(*CarHolder::instance->cars[3]);
    car.SetActive(true);
    car.GetComponent<ObservableScript>()->OnNetworkInstantiate(4, byLocalClient);
    return car;
  }
  RaceFixture race{{.track = 0, .car = 2}};
};

TEST_F(ObservableScriptTest, ARemoteCarIsMovedOnlyByItsOwnerAndFillsTheFirstFreeSlots) {
  CarDriver& driver = *CarDriver::instance;
  // The fixture's grid starts without a free place, so slots 2 and up are emptied here. Slots 0
  // and 1 stay taken, which makes 2 and then 3 the first free ones for the two arrivals.
  for (int slot = 2; slot < CarDriver::totalCars; ++slot)
    driver.cars[static_cast<std::size_t>(slot)] = {};
  Object& first = Arrive();
  Object& second = Arrive();
  EXPECT_EQ(driver.cars[2].get(), &first);
  EXPECT_EQ(driver.cars[3].get(), &second);
  // The lap counter's index has to equal the slot the car was put in.
  EXPECT_EQ(first.GetComponent<LapCounter>()->carindex, 2);
  EXPECT_EQ(second.GetComponent<LapCounter>()->carindex, 3);

  EXPECT_EQ(first.tag(), names::kNetworkTag);
  // Conversion is selective: the parts that would simulate, steer or respawn the car here go off,
  // while its driver controller and lap counter stay on so that it still takes part in the race.
  EXPECT_FALSE(first.GetComponent<VehiclePhysics>()->enabled());
  EXPECT_FALSE(first.GetComponent<VehiclePhysics>()->audioEnabled());
  EXPECT_FALSE(first.GetComponent<VehiclePhysics>()->tyreEffectsEnabled());
  EXPECT_TRUE(first.GetComponent<DriverController>()->enabled());
  EXPECT_TRUE(first.GetComponent<LapCounter>()->enabled());
  EXPECT_FALSE(first.GetComponent<LapCounter>()->AIDriven);
  EXPECT_FALSE(first.GetComponent<AIDriverController>()->enabled());
  EXPECT_FALSE(first.GetComponent<VehicleStandardInput>()->enabled());
  EXPECT_FALSE(first.GetComponent<AIRespawnController>()->enabled());
  EXPECT_TRUE(first.GetComponent<RigidBody>()->isKinematic());
  const std::string label =
      first.FindChild(names::kCarLabelTextPath)->GetComponent<UIText>()->text();
  // Searching backwards from position 0 can only match at the very start, so this means "begins
  // with @".
  EXPECT_EQ(label.rfind("@", 0), 0u) << label;

  // The countdown's release leaves it to its owner.
  race.RunCountdown();
  // The local car in slot 0 is the control: it shows that the countdown did release cars, and that
  // the arrival was passed over.
  EXPECT_TRUE(first.GetComponent<RigidBody>()->isKinematic());
  EXPECT_FALSE(race.Car(0)->GetComponent<RigidBody>()->isKinematic());
}

// No slot is emptied here, so the arrival finds no place. It still gets the network tag, and no
// existing car is pushed out for it.
TEST_F(ObservableScriptTest, AFullGridLeavesTheCarOutButConvertsIt) {
  Object& late = Arrive();
  EXPECT_EQ(late.tag(), names::kNetworkTag);
  for (const ObjectRef& car : CarDriver::instance->cars)
    EXPECT_NE(car.get(), &late);
}

// With byLocalClient set, the notification leaves the tag and the physics as they were, since this
// machine drives the car itself.
TEST_F(ObservableScriptTest, ACopyOfOneOfOurOwnCarsIsLeftAlone) {
  Object& own = Arrive(true);
  EXPECT_NE(own.tag(), names::kNetworkTag);
  EXPECT_TRUE(own.GetComponent<VehiclePhysics>()->enabled());
}

}  // namespace
}  // namespace gridline::testing
