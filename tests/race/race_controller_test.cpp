// The race controller on a shipped track: the grid it spawns (names, tags, frozen until the
// countdown ends), who drives each car, the player's tuning and the opponents' handicap, the
// training lap online, and the exit.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/driver_controller.hpp"
#include "garage/profile_keys.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_holder.hpp"
#include "race/car_naming.hpp"
#include "race/scene_names.hpp"
#include "race_fixture.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline::testing {
namespace {

// The index is not checked, so it must be a position in the shipped car list.
const CarSpec& Model(int index) {
  return ShippedContent()->cars.cars[static_cast<std::size_t>(index)];
}

// The template a spawned car was copied from, by its base name.
int ModelOf(const Object& car) {
  // Cuts up to the first dash here and from the last dash below, so "3-X-device" gives "X" and a
  // model name may contain dashes itself. A name that matches no shipped car gives -1.
  const std::string base = car.name().substr(car.name().find('-') + 1);
  const std::string name = base.substr(0, base.rfind('-'));
  const auto& cars = ShippedContent()->cars.cars;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    if (cars[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

TEST(RaceGrid, EightCarsNamedAndTaggedBySlotAndFrozenUntilTheCountdownEnds) {
  RaceFixture race({.track = 3, .car = 5});
  for (int slot = 0; slot < CarDriver::totalCars; ++slot) {
    Object* car = race.Car(slot);
    ASSERT_NE(car, nullptr) << slot;
    SCOPED_TRACE(car->name());
    EXPECT_EQ(car->GetComponent<LapCounter>()->carindex, slot);
    EXPECT_EQ(car->GetComponent<DriverController>()->cindex, slot);
    EXPECT_TRUE(car->GetComponent<RigidBody>()->isKinematic());
    // Markers count from 1 and slots from 0, so slot 0 stands on SB_1.
    const Object* marker = race.engine.Find("/Ranks/SB_" + std::to_string(slot + 1));
    ASSERT_NE(marker, nullptr);
    // The distance is squared, so 1e-6 allows a millimetre.
    EXPECT_LT(SqrMagnitude(car->transform().position() - marker->transform().position()), 1e-6f);
    const std::string model = Model(ModelOf(*car)).name;
    if (slot == 0) {
      EXPECT_EQ(car->tag(), "Player");
      // Compared with the car asked for in the options, not with the model parsed from the name,
      // which would agree with itself.
      EXPECT_EQ(car->name(), "0-" + Model(5).name + "-player");
    } else {
      EXPECT_EQ(car->tag(), "Device");
      EXPECT_EQ(car->name(), std::to_string(slot) + "-" + model + "-device");
      EXPECT_EQ(car->GetComponent<LapCounter>()->playerName, "Device");
    }
  }

  // Still frozen a moment before the countdown's end, all released at it.
  const float start = LapCounter::stime;
  ASSERT_GT(start, 0);
  race.engine.RunUntil([&] { return race.Now() >= start + 4.9f; }, 6);
  EXPECT_TRUE(race.Car(4)->GetComponent<RigidBody>()->isKinematic());
  race.RunCountdown();
  EXPECT_GE(race.Now(), start + 5);
  // The release can only be noticed on a frame, so it may come up to one frame after the 5 s; the
  // extra half frame absorbs rounding.
  EXPECT_LT(race.Now(), start + 5 + 1.5f * kHeadlessFrameDelta);
  for (int slot = 0; slot < CarDriver::totalCars; ++slot)
    EXPECT_FALSE(race.Car(slot)->GetComponent<RigidBody>()->isKinematic()) << slot;
}

TEST(RaceGrid, OpponentsDrawFromTheirSlotsPoolAndNeverThePlayersModel) {
  std::set<int> seen;
  // Each seed gets a race of its own, so six seeds give 42 opponents to check.
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    RaceFixture race({.track = 0, .car = 2}, seed);
    for (int slot = 1; slot < CarDriver::totalCars; ++slot) {
      ASSERT_NE(race.Car(slot), nullptr);
      const int model = ModelOf(*race.Car(slot));
      seen.insert(model);
      EXPECT_NE(model, 2) << "seed " << seed << " slot " << slot;
      // Slots 1 to 4 must stay below 8, slots 5 and 6 below 12, and slot 7 below 18.
      const int pool = slot <= 4 ? 8 : slot <= 6 ? 12 : 18;
      EXPECT_LT(model, pool) << "seed " << seed << " slot " << slot;
    }
  }
  EXPECT_GT(seen.size(), 5u) << "the draw hardly varies with the seed";
}

TEST(RaceGrid, AutoplayPutsTheAIAtTheWheelOfThePlayersCar) {
  // No touch script is given, which leaves autoplay on. Slot 0 is then checked by the same list as
  // opponent 3, since the AI has to be set up alike on both.
  RaceFixture race({.track = 0, .car = 0});
  for (int slot : {0, 3}) {
    Object& car = *race.Car(slot);
    SCOPED_TRACE(car.name());
    EXPECT_TRUE(car.GetComponent<LapCounter>()->AIDriven);
    EXPECT_TRUE(car.GetComponent<DriverController>()->AIDriven);
    EXPECT_TRUE(car.GetComponent<AIDriverController>()->AIDriven);
    EXPECT_TRUE(car.GetComponent<AIMotorMapping>()->usingAIDriverMotor);
    EXPECT_TRUE(car.GetComponent<VehicleStandardInput>()->AIDriven);
    EXPECT_TRUE(car.GetComponent<AIDriverController>()->enabled());
    // Just one of the two controllers may be enabled on a car; with a touch script the player's
    // car has them the other way round.
    EXPECT_FALSE(car.GetComponent<DriverController>()->enabled());
  }
  // Each car follows the line of its grid slot.
  EXPECT_EQ(race.Get<AIDriverController>(0).m_waypointFolder, "Waypoints1");
  EXPECT_EQ(race.Get<AIDriverController>(1).m_waypointFolder, "Waypoints2");
}

TEST(RaceGrid, PlayerTuningAndOpponentHandicap) {
  const int car = 6;
  const VehicleSettings& own = Model(car).vehicle;
  {
    // The values are stored before the race is set up, so the cars are spawned with them in place.
    // Drive force, friction and drag get no stored value and show the plain 15 % bonus.
    RaceFixture tuned({.track = 0, .car = car}, 1, [&](PrefsStore& p) {
      p.SetFloat(CarKey(car, CarKeySuffix::ASpeed), 70);
      p.SetFloat(CarKey(car, CarKeySuffix::CAbs), 0.5f);
      p.SetFloat(CarKey(car, CarKeySuffix::AAccel), 0.9f);
      p.SetString(keys::kMyName.name, "Ada");
    });
    const VehicleSettings& s = tuned.Get<VehiclePhysics>(0).settings();
    // The stored speed replaces the car's own before scaling: 70 * 0.7 + 8 = 57.
    EXPECT_FLOAT_EQ(s.maxForwardSpeed, 70 * 0.7f + 8);
    EXPECT_FLOAT_EQ(s.maxDriveForce, own.maxDriveForce * 1.15f);
    EXPECT_FLOAT_EQ(s.tyreFriction, own.tyreFriction * 1.15f);
    // The stored value is a factor on the car's own traction control, not a replacement, so 0.5
    // leaves 0.575 of it after the bonus.
    EXPECT_FLOAT_EQ(s.tractionControl, own.tractionControl * 0.5f * 1.15f);
    EXPECT_FLOAT_EQ(s.aeroDrag, own.aeroDrag * 1.15f);
    // The stored 0.9 becomes 0.675 + 0.075 = 0.75.
    EXPECT_FLOAT_EQ(s.driveCurveShape, 0.9f * 0.75f + 0.075f);
    // Mass is pulled towards 1875, where the formula changes nothing: 1200 becomes 1470, and a
    // heavier car than 1875 gets lighter.
    EXPECT_FLOAT_EQ(tuned.Get<RigidBody>(0).mass(), Model(car).geometry.mass * 0.6f + 750);
    EXPECT_EQ(tuned.Get<LapCounter>(0).playerName, "Ada");
    EXPECT_EQ(tuned.Car(0)->FindChild("Name/New Text")->GetComponent<UIText>()->text(), "@ada");

    for (int slot = 1; slot < CarDriver::totalCars; ++slot) {
      // The handicap is worked out from the unchanged template of the model each opponent drew, so
      // the expected values differ from slot to slot.
      const VehicleSettings& template_ = Model(ModelOf(*tuned.Car(slot))).vehicle;
      const VehicleSettings& o = tuned.Get<VehiclePhysics>(slot).settings();
      // A template speed of 100 gives an opponent 74, while the player's untuned car of that speed
      // would get 78.
      EXPECT_FLOAT_EQ(o.maxForwardSpeed, template_.maxForwardSpeed * 0.7f + 4) << slot;
      EXPECT_FLOAT_EQ(o.tractionControl, template_.tractionControl * 0.75f) << slot;
      EXPECT_FLOAT_EQ(o.driveCurveShape, template_.driveCurveShape * 0.6f) << slot;
      EXPECT_EQ(tuned.Car(slot)->FindChild("Name/New Text")->GetComponent<UIText>()->text(),
                "@device");
      // The driver's limits came from the template, before the handicap.
      EXPECT_FLOAT_EQ(tuned.Get<AIDriverController>(slot).m_calcMaxSpeed,
                      template_.maxForwardSpeed);
    }
  }

  // Nothing stored: each key reads as the car's own value. (One race at a time: the holder
  // belongs to the run.)
  RaceFixture plain({.track = 0, .car = car});
  const VehicleSettings& p = plain.Get<VehiclePhysics>(0).settings();
  EXPECT_FLOAT_EQ(p.maxForwardSpeed, own.maxForwardSpeed * 0.7f + 8);
  // With nothing stored the factor falls back to the car's own traction control, which is thus
  // multiplied by itself: 0.8 gives 0.8 * 0.8 * 1.15 = 0.736.
  EXPECT_FLOAT_EQ(p.tractionControl, own.tractionControl * own.tractionControl * 1.15f);
  EXPECT_FLOAT_EQ(p.driveCurveShape, own.driveCurveShape * 0.75f + 0.075f);
}

TEST(RaceController, ScreenWidthSetsTheControlScale) {
  // Race state such as the controller's instance and the countdown start lives in statics that
  // outlast an engine, so it is reset before a scene is built by hand.
  RaceStaticsReset reset;
  Log log;
  log.StartCapture(false);
  Engine engine(log, 1);
  engine.input().SetScreenSize(2200, 1200);
  engine.RunFrames(1);
  Object& o = engine.CreateObject("RaceController");
  // No frame runs between adding the controller and the checks, so it has to read the screen size
  // and report the missing templates while it is being added.
  const CarDriver& controller = o.AddComponent<CarDriver>();
  EXPECT_EQ(controller.size, 5);
  EXPECT_EQ(controller.w, 2200);
  EXPECT_EQ(controller.h, 1200);
  // No car holder in this scene: nothing to spawn, and it says so.
  EXPECT_TRUE(log.HasLine(LogLevel::Error, "no car template"));
}

TEST(RaceController, OnlineTrainingLapHasThePlayersCarAloneAndNoCountdown) {
  RaceStaticsReset reset;
  TempDir dir;
  Log log;
  log.StartCapture(false);
  Result<PrefsStore> opened = PrefsStore::Open(dir.path() / "p.db", log);
  ASSERT_TRUE(opened);
  Engine engine(log, 1);
  // Starting offline first sets up the run with its content and profile; the second load below
  // then reuses the same engine.
  StartOfflineRace(engine, ShippedContent(), *opened, {.track = 1, .car = 0});
  // The training lap: the same track loaded again, online, before the room's start.
  CarDriver::online = true;
  // Both flags have to be set before the scene loads, as the controller spawns the cars according
  // to them.
  CarDriver::startMulti = false;
  engine.LoadSceneNow(names::TrackSceneName(1));
  engine.RunFrames(2);
  ASSERT_TRUE(CarDriver::instance);
  EXPECT_NE(CarDriver::instance->cars[0].get(), nullptr);
  for (int slot = 1; slot < CarDriver::totalCars; ++slot)
    EXPECT_EQ(CarDriver::instance->cars[static_cast<std::size_t>(slot)].get(), nullptr) << slot;
  Object* player = CarDriver::instance->cars[0].get();
  // With no countdown to wait for, the car must be free to drive at once, which is also why the
  // countdown start stays 0.
  EXPECT_FALSE(player->GetComponent<RigidBody>()->isKinematic());
  EXPECT_EQ(player->GetComponent<LapCounter>()->totalLaps, 0);
  EXPECT_EQ(LapCounter::stime, 0);
  EXPECT_EQ(engine.Find("/Canvas/Lap")->GetComponent<UIText>()->text(), "LAP: 0/0");
  EXPECT_EQ(engine.Find("/Canvas/Pause"), nullptr) << "no pause online";
}

TEST(RaceController, ExitReturnsToTheGarageWithoutAReward) {
  RaceFixture race({.track = 2, .car = 1});
  race.RunCountdown();
  race.engine.RunFrames(60);
  ASSERT_TRUE(CarDriver::instance);
  CarDriver::instance->Exit();
  // The scene is looked at one frame after the exit, which gives the change to the garage time to
  // happen.
  race.engine.RunFrames(1);
  EXPECT_EQ(race.engine.activeScene().name(), "selectCars");
  // Asking for the keys, not their values, shows that nothing was written at all, not even a zero.
  EXPECT_FALSE(race.prefs->HasKey(keys::kCred.name));
  EXPECT_FALSE(race.prefs->HasKey(keys::kScore.name));
  // The holder and its templates came along; the garage's own holder removed itself.
  ASSERT_TRUE(CarHolder::instance);
  // An equal count also shows that the garage did not add a second set of templates to the
  // surviving holder.
  EXPECT_EQ(CarHolder::instance->cars.size(), ShippedContent()->cars.cars.size());
}

}  // namespace
}  // namespace gridline::testing
