// The vehicle input bridge: the per-step arithmetic as a table, the mode switch, and a player
// car that drives off, brakes and backs up on a flat road.
#include <gtest/gtest.h>

#include <ostream>

#include "../platform/vehicle_fixture.hpp"
#include "../race/race_statics_reset.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "race/car_driver.hpp"
#include "vehicle/drive_command.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

// ---- ComputeDriveCommand ---------------------------------------------------------------------

struct StepCase {
  // Also becomes the suffix of the generated test name, so it has to be unique in the table and
  // free of spaces.
  const char* name;
  DriveSituation in;
  DriveCommand out;
  friend void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }
};

// Sets aiDriven to false explicitly, so the finger flags decide the steering. The speed is signed:
// a negative value means rolling backward.
DriveSituation Player(int left, int right, int brake, float speed, float helpBrake = 0) {
  DriveSituation s;
  s.aiDriven = false;
  s.left = left;
  s.right = right;
  s.brake = brake;
  s.speed = speed;
  s.helpBrake = helpBrake;
  return s;
}

// Leaves aiDriven at its default, which these cases need to be the AI mode. A negative motor value
// asks for forward drive and a positive one for reverse, as the table's results show.
DriveSituation AI(float steer, float motor, float speed) {
  DriveSituation s;
  s.aiSteer = steer;
  s.aiMotor = motor;
  s.speed = speed;
  return s;
}

// Holds the brake with the continuous switch off. Reversing then depends on the key instead of the
// speed: without the key the car keeps braking even at 0, and with it the car reverses even at 10.
DriveSituation KeyReverse(float speed, bool keyHeld) {
  DriveSituation s = Player(0, 0, 1, speed);
  s.continuousForwardAndReverse = false;
  s.reverseKeyHeld = keyHeld;
  return s;
}

class DriveCommandTable : public ::testing::TestWithParam<StepCase> {};

// The tolerance covers products such as 0.9 * 0.75, which need not equal the decimal literal in
// the table bit for bit.
TEST_P(DriveCommandTable, Computes) {
  const StepCase& c = GetParam();
  const DriveCommand got = ComputeDriveCommand(c.in);
  EXPECT_NEAR(got.steer, c.out.steer, 1e-5f);
  EXPECT_NEAR(got.throttle, c.out.throttle, 1e-5f);
  EXPECT_NEAR(got.brake, c.out.brake, 1e-5f);
}

// A request against the direction of travel brakes first and becomes throttle near standstill: the
// brake gives 0.5 of brake at speed 10, but a throttle of -0.5 at 0.05. Likewise forward drive at
// speed -2 is 0.58 of brake. The help brake is scaled by 0.75, so 0.9 gives 0.675, and 2 would
// give 1.5 and is clamped to 1. For the AI the sign of the motor value counts and not its size:
// -1.8 and -1 both give 0.56, and zero presses both pedals.
INSTANTIATE_TEST_SUITE_P(
    Edges, DriveCommandTable,
    ::testing::Values(
        StepCase{"both_zones_cancel", Player(1, 1, 0, 10), {0, 0.58f, 0}},
        StepCase{"left", Player(1, 0, 0, 10), {-1, 0.58f, 0}},
        StepCase{"right", Player(0, 1, 0, 10), {1, 0.58f, 0}},
        StepCase{"nothing_held", Player(0, 0, 0, 10), {0, 0.58f, 0}},
        StepCase{"nothing_held_standstill", Player(0, 0, 0, 0), {0, 0.58f, 0}},
        StepCase{"brake_at_speed", Player(0, 0, 1, 10), {0, 0, 0.5f}},
        StepCase{"brake_near_standstill_reverses", Player(0, 0, 1, 0.05f), {0, -0.5f, 0}},
        StepCase{"rolling_back_stops_first", Player(0, 0, 0, -2), {0, 0, 0.58f}},
        StepCase{"barely_rolling_back_drives", Player(0, 0, 0, -0.05f), {0, 0.58f, 0}},
        StepCase{"help_brake", Player(0, 0, 0, 15, 0.9f), {0, 0, 0.675f}},
        StepCase{"help_brake_clamps", Player(0, 0, 0, 15, 2), {0, 0, 1}},
        StepCase{"help_brake_near_standstill_reverses", Player(0, 0, 0, 0, 0.9f), {0, -0.675f, 0}},
        StepCase{"ai_drives", AI(0.1f, -1.8f, 10), {0.1f, 0.56f, 0}},
        StepCase{"ai_motor_zero_both_pedals", AI(0, 0, 10), {0, 0.56f, 0.5f}},
        StepCase{"ai_reverses_at_speed_brakes", AI(0, 0.5f, 10), {0, 0, 0.5f}},
        StepCase{"ai_reverses_near_standstill", AI(0, 0.5f, 0), {0, -0.5f, 0}},
        StepCase{"ai_steer_clamps", AI(-3, -1, 10), {-1, 0.56f, 0}},
        StepCase{"keys_no_key_keeps_brake", KeyReverse(0, false), {0, 0, 0.5f}},
        StepCase{"keys_key_reverses", KeyReverse(10, true), {0, -0.5f, 0}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

// ---- ZEnable -----------------------------------------------------------------------------------

struct ModeCase {
  const char* name;
  // The flag on the motor mapping from which ZEnable takes the mode.
  bool usingAIDriverMotor;
  // Set to the opposite of the expected AIDriven in both rows, so a ZEnable that leaves the field
  // alone fails.
  bool aiDrivenBefore;
  // The state expected after ZEnable, for AIDriven itself, the five switched components and the
  // car's sound.
  bool aiDriven, aiDriver, driver, mapping, spline, respawn, audio;
  friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class ZEnableTable : public ::testing::TestWithParam<ModeCase> {
 protected:
  // GoogleTest builds a new fixture object for every case, so the rows do not share an engine or
  // its objects.
  EngineFixture f;
};

TEST_P(ZEnableTable, SwitchesComponents) {
  const ModeCase& c = GetParam();
  Object& car = f.engine.CreateObject("Car");
  auto& physics = car.AddComponent<VehiclePhysics>();
  auto& aiDriver = car.AddComponent<AIDriverController>();
  auto& driver = car.AddComponent<DriverController>();
  auto& mapping = car.AddComponent<AIMotorMapping>();
  auto& spline = car.AddComponent<SplinePathWaypoints>();
  auto& respawn = car.AddComponent<AIRespawnController>();
  auto& vsi = car.AddComponent<VehicleStandardInput>();
  // Start from the opposite of what the mode wants, so every switch shows.
  aiDriver.SetEnabled(!c.aiDriver);
  driver.SetEnabled(!c.driver);
  mapping.SetEnabled(!c.mapping);
  spline.SetEnabled(!c.spline);
  // Both rows expect the respawn component to be on, so off is the opposite start for either mode.
  respawn.SetEnabled(false);
  physics.SetAudioEnabled(!c.audio);
  mapping.usingAIDriverMotor = c.usingAIDriverMotor;
  vsi.AIDriven = c.aiDrivenBefore;

  vsi.ZEnable();

  EXPECT_EQ(vsi.AIDriven, c.aiDriven);
  // Neither reference was assigned above, so ZEnable must have looked both components up on the
  // car.
  EXPECT_EQ(vsi.target.get(), &physics);
  EXPECT_EQ(vsi.mmapping.get(), &mapping);
  EXPECT_EQ(aiDriver.enabled(), c.aiDriver);
  EXPECT_EQ(driver.enabled(), c.driver);
  EXPECT_EQ(mapping.enabled(), c.mapping);
  EXPECT_EQ(spline.enabled(), c.spline);
  EXPECT_EQ(respawn.enabled(), c.respawn);
  EXPECT_EQ(physics.audioEnabled(), c.audio);
}

// The two rows mirror each other except for respawn, which both modes switch on. The AI row turns
// on the AI driver, mapping and spline and silences the car; the player row turns on the plain
// driver and the sound.
INSTANTIATE_TEST_SUITE_P(
    Modes, ZEnableTable,
    ::testing::Values(ModeCase{"ai", true, false, true, true, false, true, true, true, false},
                      ModeCase{"player", false, true, false, false, true, false, false, true,
                               true}),
    [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// The car has a VehiclePhysics of its own, so a lookup that ignored the preset reference would
// find that one and the comparison would fail.
TEST(ZEnable, KeepsATargetAlreadySet) {
  EngineFixture f;
  Object& car = f.engine.CreateObject("Car");
  car.AddComponent<VehiclePhysics>();
  Object& other = f.engine.CreateObject("Other");
  auto& otherPhysics = other.AddComponent<VehiclePhysics>();
  car.AddComponent<AIMotorMapping>();
  auto& vsi = car.AddComponent<VehicleStandardInput>();
  vsi.target = ComponentRef<VehiclePhysics>(otherPhysics);
  vsi.ZEnable();
  EXPECT_EQ(vsi.target.get(), &otherPhysics);
}

// ---- On a car ----------------------------------------------------------------------------------

struct InputCar : VehicleFixture {
  RaceStaticsReset reset;
  Object* car = nullptr;
  VehicleStandardInput* vsi = nullptr;

  // A player-driven car on a flat road.
  InputCar() {
    FlatGround();
    car = &Car(LightCar(), {0, 0.1f, 0});
    // The mapping and its flag must be in place before ZEnable below, which reads the mode from
    // them; false selects the player.
    car->AddComponent<AIMotorMapping>().usingAIDriverMotor = false;
    vsi = &car->AddComponent<VehicleStandardInput>();
    vsi->ZEnable();
  }
  VehiclePhysics& physics() { return Physics(*car); }
  // Signed, so the tests can wait for values below zero to see the car back up.
  float speed() { return physics().currentSpeed(); }
};

TEST(VehicleStandardInputCar, DrivesOffBrakesAndBacksUp) {
  InputCar t;
  ASSERT_FALSE(t.vsi->AIDriven);
  // No control is touched up to here: the car accelerates by itself with the player's 0.58
  // throttle.
  ASSERT_TRUE(t.StepUntil([&] { return t.speed() > 20; }, 10)) << t.speed();
  EXPECT_NEAR(t.physics().throttleInput(), 0.58f, 1e-5f);
  EXPECT_FLOAT_EQ(t.physics().brakeInput(), 0);

  // The tests write the statics directly in place of fingers. One held brake does both phases
  // below: it slows the car down, and near standstill the same input turns into reverse throttle.
  CarDriver::brake = 1;
  ASSERT_TRUE(t.StepUntil([&] { return t.speed() <= 0.1f; }, 10)) << t.speed();
  ASSERT_TRUE(t.StepUntil([&] { return t.speed() < -3; }, 10)) << t.speed();
  EXPECT_NEAR(t.physics().throttleInput(), -0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(t.physics().brakeInput(), 0);
}

// The step that uses helpBrake also sets it back to 0, so whoever wants longer braking has to
// write it again for each step. The first frame brakes with 0.9 * 0.75 = 0.675 and the second is
// back at 0.58 throttle. The car is brought above 10 first, because near standstill the same
// request would reverse it.
TEST(VehicleStandardInputCar, HelpBrakeLastsOneStep) {
  InputCar t;
  ASSERT_TRUE(t.StepUntil([&] { return t.speed() > 10; }, 10)) << t.speed();
  t.vsi->helpBrake = 0.9f;
  t.Frame();
  EXPECT_NEAR(t.physics().brakeInput(), 0.675f, 1e-5f);
  EXPECT_FLOAT_EQ(t.physics().throttleInput(), 0);
  EXPECT_FLOAT_EQ(t.vsi->helpBrake, 0);
  t.Frame();
  EXPECT_NEAR(t.physics().throttleInput(), 0.58f, 1e-5f);
  EXPECT_FLOAT_EQ(t.physics().brakeInput(), 0);
}

TEST(VehicleStandardInputCar, PauseWritesNothingAndKeepsVelocity) {
  InputCar t;
  ASSERT_TRUE(t.StepUntil([&] { return t.speed() > 15; }, 10)) << t.speed();
  const float throttle = t.physics().throttleInput();

  // Whatever the fingers do meanwhile, nothing is written while the flag is up.
  CarDriver::paused = true;
  // Without the pause these would bring 0.5 of brake and full left steering, so the unchanged
  // inputs below show that the flag is obeyed.
  CarDriver::brake = 1;
  CarDriver::left = 1;
  t.Steps(20);
  EXPECT_FLOAT_EQ(t.physics().throttleInput(), throttle);
  EXPECT_FLOAT_EQ(t.physics().brakeInput(), 0);
  EXPECT_FLOAT_EQ(t.physics().steerInput(), 0);

  // The race's pause also holds the simulation: the car stays put with its velocity.
  t.engine.SetSimulationPaused(true);
  // Taken once the simulation is held, as the car kept rolling during the 20 steps before.
  const Vec3 velocity = Body(*t.car).velocity();
  const Vec3 frozenAt = t.car->transform().position();
  t.Steps(20);
  EXPECT_EQ(t.car->transform().position(), frozenAt);
  EXPECT_EQ(Body(*t.car).velocity(), velocity);

  // The controls are released before the flag drops; otherwise the next step would brake and
  // steer, and the velocity check would measure that.
  CarDriver::brake = 0;
  CarDriver::left = 0;
  CarDriver::paused = false;
  t.engine.SetSimulationPaused(false);
  t.Frame();
  // One step of normal driving has passed, so the velocity may differ slightly from the stored
  // one, unlike in the exact comparisons during the pause.
  ExpectNear(Body(*t.car).velocity(), velocity, 0.1f);
}

}  // namespace
}  // namespace gridline::testing
