/*
 * Pins the arithmetic that turns a car's own settings and a player's stored choices into the
 * values used in a race. The fixture tests go through a real profile store: keys are written, read
 * back as a PlayerTuning with the car's own values filling the gaps, then applied to a
 * VehicleSettings. The value tests need no store and check the level conversions, the opponents'
 * handicap and the grid mass directly.
 */
#include "race/car_tuning.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "garage/profile_keys.hpp"
#include "platform/log/log.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::TempDir;

// Arguments run speed, shape, traction, while the PlayerTuning rows in TuningTable put the
// traction factor second. Force, grip and drag are fixed so that tests can check their scaling.
VehicleSettings Car(float speed, float shape, float traction) {
  VehicleSettings s;
  s.maxForwardSpeed = speed;
  s.driveCurveShape = shape;
  s.tractionControl = traction;
  s.maxDriveForce = 8000;
  s.tyreFriction = 1.2f;
  s.aeroDrag = 0.4f;
  return s;
}

class CarTuningTest : public ::testing::Test {
 protected:
  // Declaration order matters: the store is opened from the directory and the log, and being last
  // it is destroyed before them.
  TempDir dir_{"gridline-tuning"};
  Log log_;
  Result<PrefsStore> opened_ = PrefsStore::Open(dir_.path() / "profile.db", log_);
  PrefsStore& store() { return *opened_; }
};

TEST_F(CarTuningTest, AbsentKeysTuneFromTheCarsOwnValues) {
  ASSERT_TRUE(opened_) << opened_.error();
  struct Case {
    float speed, shape, traction;
  };
  const std::vector<Case> cases = {{60, 0.7f, 0.5f}, {40, 0.4f, 0.2f}, {80, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    const VehicleSettings own = Car(c.speed, c.shape, c.traction);
    // An empty profile and no profile at all tune the car alike.
    for (const PlayerTuning& tuning : {ReadPlayerTuning(store(), 3, TuningSourceOf(own)),
                                       DefaultPlayerTuning(TuningSourceOf(own))}) {
      // Applying changes the settings in place, so each tuning starts from a fresh copy.
      VehicleSettings s = own;
      ApplyPlayerTuning(s, tuning);
      EXPECT_FLOAT_EQ(s.maxForwardSpeed, c.speed * 0.7f + 8);
      // With no stored level the car's own traction stands in for it, hence the square: 0.5 gives
      // 0.5 * 0.5 * 1.15 = 0.2875.
      EXPECT_FLOAT_EQ(s.tractionControl, c.traction * c.traction * 1.15f);
      EXPECT_FLOAT_EQ(s.driveCurveShape, c.shape * 0.75f + 0.075f);
      EXPECT_FLOAT_EQ(s.maxDriveForce, 8000 * 1.15f);
      EXPECT_FLOAT_EQ(s.tyreFriction, 1.2f * 1.15f);
      EXPECT_FLOAT_EQ(s.aeroDrag, 0.4f * 1.15f);
    }
  }
}

TEST_F(CarTuningTest, StoredKeysOfTheCarItselfAreApplied) {
  ASSERT_TRUE(opened_) << opened_.error();
  WriteCarTuning(store(), 3, CarKeySuffix::ASpeed, 60);
  WriteCarTuning(store(), 3, CarKeySuffix::CAbs, 0.8f);
  WriteCarTuning(store(), 3, CarKeySuffix::AAccel, 1.0f);
  // Another car's keys do not leak into car 3.
  WriteCarTuning(store(), 4, CarKeySuffix::ASpeed, 80);

  VehicleSettings s = Car(60, 0.7f, 0.5f);
  ApplyPlayerTuning(s, ReadPlayerTuning(store(), 3, TuningSourceOf(s)));
  // 60 * 0.7 + 8; car 4's 80 would give 64.
  EXPECT_FLOAT_EQ(s.maxForwardSpeed, 50);
  EXPECT_FLOAT_EQ(s.tractionControl, 0.5f * 0.8f * 1.15f);
  EXPECT_FLOAT_EQ(s.driveCurveShape, 0.825f);

  VehicleSettings other = Car(60, 0.7f, 0.5f);
  ApplyPlayerTuning(other, ReadPlayerTuning(store(), 5, TuningSourceOf(other)));
  EXPECT_FLOAT_EQ(other.maxForwardSpeed, 50);  // own 60, no key for car 5
}

TEST(CarTuningValuesTest, LevelsAndAppliedValues) {
  const CarTuningSource car{60.0f, 0.7f, 0.25f};
  EXPECT_FLOAT_EQ(DefaultSpeedLevel(car), 0.5f);
  EXPECT_FLOAT_EQ(DefaultAppliedSpeed(car), 60.0f);
  EXPECT_FLOAT_EQ(DefaultAccelLevel(car), 0.5f);
  // The car's own 0.7, not the 0.65 that level 0.5 maps to below.
  EXPECT_FLOAT_EQ(DefaultAppliedAccel(car), 0.7f);
  EXPECT_FLOAT_EQ(DefaultAbsLevel(car), 0.25f);
  EXPECT_FLOAT_EQ(AppliedSpeedForLevel(0.5f), 60.0f);
  EXPECT_FLOAT_EQ(AppliedAccelForLevel(0.5f), 0.65f);
  EXPECT_FLOAT_EQ(AppliedSpeedForLevel(0.0f), 40.0f);
  EXPECT_FLOAT_EQ(AppliedAccelForLevel(1.0f), 1.0f);
}

TEST(CarTuningValuesTest, TuningTable) {
  struct Case {
    PlayerTuning tuning;
    float speed, traction, shape;
  };
  const std::vector<Case> cases = {
      {{60, 0.5f, 0.7f}, 50, 0.5f * 0.5f * 1.15f, 0.6f},
      {{40, 0, 0.3f}, 36, 0, 0.3f},
      {{80, 1, 1}, 64, 0.5f * 1.15f, 0.825f},
  };
  for (const Case& c : cases) {
    VehicleSettings s = Car(60, 0.7f, 0.5f);
    ApplyPlayerTuning(s, c.tuning);
    EXPECT_FLOAT_EQ(s.maxForwardSpeed, c.speed);
    EXPECT_FLOAT_EQ(s.tractionControl, c.traction);
    EXPECT_FLOAT_EQ(s.driveCurveShape, c.shape);
  }
}

TEST(CarTuningValuesTest, OpponentHandicap) {
  struct Case {
    float speed, shape, traction;
    float outSpeed, outShape, outTraction;
  };
  // Speed becomes 0.7 * speed + 4, four below the player's result: 60 gives 46 against 50. Shape
  // is scaled by 0.6 and traction by 0.75.
  const std::vector<Case> cases = {
      {60, 0.7f, 0.5f, 46, 0.42f, 0.375f},
      {80, 1.0f, 1.0f, 60, 0.6f, 0.75f},
      {40, 0.3f, 0, 32, 0.18f, 0},
  };
  for (const Case& c : cases) {
    VehicleSettings s = Car(c.speed, c.shape, c.traction);
    ApplyOpponentHandicap(s);
    EXPECT_FLOAT_EQ(s.maxForwardSpeed, c.outSpeed);
    EXPECT_FLOAT_EQ(s.driveCurveShape, c.outShape);
    EXPECT_FLOAT_EQ(s.tractionControl, c.outTraction);
    // Force, grip and drag stay the template's.
    EXPECT_FLOAT_EQ(s.maxDriveForce, 8000);
    EXPECT_FLOAT_EQ(s.tyreFriction, 1.2f);
    EXPECT_FLOAT_EQ(s.aeroDrag, 0.4f);
  }
}

// The three points lie on 0.6 * mass + 750, so a mass of zero still gives 750.
TEST(CarTuningValuesTest, GridMass) {
  EXPECT_FLOAT_EQ(GridCarMass(1200), 1470);
  EXPECT_FLOAT_EQ(GridCarMass(1000), 1350);
  EXPECT_FLOAT_EQ(GridCarMass(0), 750);
}

}  // namespace
}  // namespace gridline
