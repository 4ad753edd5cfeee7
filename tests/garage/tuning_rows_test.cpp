// The tuning rows' steps and what they leave in the profile.

#include "garage/tuning_rows.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "platform/log/log.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::TempDir;

struct RaiseCase {
  const char* name;
  TuningLevels before;
  int credits;
  TuningLevels after;
  int creditsAfter;
  bool refused;
};

TEST(TuningRows, ARaiseIsFreeUpToTheBoughtLevelAndCostsTenPastIt) {
  const RaiseCase cases[] = {
      {"paid step from the bought level", {0.5f, 0.5f}, 100, {0.51f, 0.51f}, 90, false},
      {"exactly ten credits", {0.5f, 0.5f}, 10, {0.51f, 0.51f}, 0, false},
      {"nine credits: refused", {0.5f, 0.5f}, 9, {0.5f, 0.5f}, 9, true},
      {"back up below the bought level: free", {0.3f, 0.5f}, 0, {0.31f, 0.5f}, 0, false},
      {"a free step stops at the bought level", {0.495f, 0.5f}, 0, {0.5f, 0.5f}, 0, false},
      {"the last paid step stops at 1", {0.995f, 0.995f}, 50, {1, 1}, 40, false},
      {"at 1 nothing changes", {1, 1}, 50, {1, 1}, 50, false},
      {"a default above 1 cannot be raised", {1.2f, 1.2f}, 50, {1.2f, 1.2f}, 50, false},
      {"detuned below 1 from above it: free up to 1", {0.99f, 1.2f}, 0, {1, 1.2f}, 0, false},
      {"a default below 0 climbs, paid", {-0.25f, -0.25f}, 10, {-0.24f, -0.24f}, 0, false},
  };
  for (const RaiseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TuningRaise r = RaiseTuning(c.before, c.credits);
    EXPECT_NEAR(r.levels.current, c.after.current, 1e-5f);
    EXPECT_NEAR(r.levels.bought, c.after.bought, 1e-5f);
    EXPECT_EQ(r.credits, c.creditsAfter);
    EXPECT_EQ(r.refused, c.refused);
  }
}

TEST(TuningRows, ALowerStepIsFreeAndKeepsTheBoughtLevel) {
  const struct {
    float before, after;
  } cases[] = {{0.5f, 0.49f}, {0.005f, 0}, {0, 0}, {-0.25f, -0.25f}, {1.2f, 1.19f}};
  for (const auto& c : cases) {
    const TuningLevels l = LowerTuning({c.before, 0.7f});
    EXPECT_NEAR(l.current, c.after, 1e-5f) << c.before;
    EXPECT_EQ(l.bought, 0.7f);
  }
}

// Lowering and raising back to the bought level costs nothing; the next step costs ten.
TEST(TuningRows, DetuningAndRetuningPaysOnlyPastTheBoughtLevel) {
  TuningLevels l{0.6f, 0.6f};
  int credits = 25;
  for (int i = 0; i < 5; ++i)
    l = LowerTuning(l);
  for (int i = 0; i < 5; ++i) {
    const TuningRaise r = RaiseTuning(l, credits);
    l = r.levels;
    credits = r.credits;
  }
  EXPECT_NEAR(l.current, 0.6f, 1e-5f);
  EXPECT_EQ(credits, 25);
  const TuningRaise paid = RaiseTuning(l, credits);
  EXPECT_EQ(paid.credits, 15);
  EXPECT_NEAR(paid.levels.bought, 0.61f, 1e-5f);
}

// What a hand edit reads as: what levels 0..1 give, widened to the car's own value where it lies
// outside; a value that is not a number reads as the car's own.
TEST(TuningRows, TheNearestValueAGarageCouldHaveWritten) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const CarTuningSource plain{60, 0.7f, 0.5f};  // own levels 0.5 (speed and accel), 0.5 (abs)
  const CarTuningSource fast{88, 1.3f, 1.2f};   // own levels 1.2, 1.5, 1.2
  const CarTuningSource slow{30, 0.25f, -0.25f};
  const struct {
    CarKeySuffix key;
    CarTuningSource car;
    float stored, nearest;
  } cases[] = {
      {CarKeySuffix::CSpeed, plain, 50, 1},      {CarKeySuffix::MSpeed, plain, -7, 0},
      {CarKeySuffix::CSpeed, plain, 0.4f, 0.4f}, {CarKeySuffix::CSpeed, fast, 1.2f, 1.2f},
      {CarKeySuffix::CSpeed, fast, 1.3f, 1.2f},  {CarKeySuffix::CAbs, slow, -0.25f, -0.25f},
      {CarKeySuffix::MAbs, slow, -0.5f, -0.25f}, {CarKeySuffix::CAccel, plain, nan, 0.5f},
      {CarKeySuffix::MAccel, fast, inf, 1.5f},   {CarKeySuffix::ASpeed, plain, 1e9f, 80},
      {CarKeySuffix::ASpeed, plain, 10, 40},     {CarKeySuffix::ASpeed, fast, 85, 85},
      {CarKeySuffix::ASpeed, slow, 20, 30},      {CarKeySuffix::ASpeed, plain, -inf, 60},
      {CarKeySuffix::AAccel, plain, 0.1f, 0.3f}, {CarKeySuffix::AAccel, fast, 1.2f, 1.2f},
      {CarKeySuffix::AAccel, slow, 0.2f, 0.25f}, {CarKeySuffix::AAccel, plain, 7, 1},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(NearestCarTuning(c.key, c.stored, c.car), c.nearest)
        << CarKeyInfo(c.key).text << " " << c.stored << " on a car of " << c.car.maxSpeed;
  }
}

class TuningRowsStore : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(opened_) << opened_.error(); }

  TempDir dir_{"gridline-tuning"};
  Log log_;
  Result<PrefsStore> opened_ = PrefsStore::Open(dir_.path() / "profile.db", log_);
  // A car of 60 km/h with curve shape 0.7 and traction control 0.6.
  const CarTuningSource car_{60, 0.7f, 0.6f};
};

TEST_F(TuningRowsStore, AnUntouchedCarStartsAtItsOwnSettingsLevels) {
  PrefsStore& store = *opened_;
  const struct {
    TuningRow row;
    float level;
  } cases[] = {{TuningRow::Speed, 0.5f}, {TuningRow::Accel, 0.5f}, {TuningRow::Abs, 0.6f}};
  for (const auto& c : cases) {
    const TuningLevels l = ReadTuningRow(store, 3, c.row, car_);
    EXPECT_NEAR(l.current, c.level, 1e-5f);
    EXPECT_NEAR(l.bought, c.level, 1e-5f);
  }
}

// What the race reads: the applied speed and shape follow the current level; the bought level
// stays where the minus button left it.
TEST_F(TuningRowsStore, TheRowsWriteWhatTheRaceApplies) {
  PrefsStore& store = *opened_;
  WriteTuningRow(store, 3, TuningRow::Speed, {0.75f, 0.8f});
  WriteTuningRow(store, 3, TuningRow::Accel, {1, 1});
  WriteTuningRow(store, 3, TuningRow::Abs, {0.9f, 0.9f});
  PlayerTuning t = ReadPlayerTuning(store, 3, car_);
  EXPECT_NEAR(t.aspeed, 70, 1e-4f);
  EXPECT_NEAR(t.aaccel, 1.0f, 1e-5f);
  EXPECT_NEAR(t.cabs, 0.9f, 1e-5f);

  WriteTuningCurrent(store, 3, TuningRow::Speed, 0);
  t = ReadPlayerTuning(store, 3, car_);
  EXPECT_NEAR(t.aspeed, 40, 1e-4f) << "lowered to 0: the race sets 40 x 0.7 + 8 = 36";
  EXPECT_NEAR(ReadTuningRow(store, 3, TuningRow::Speed, car_).bought, 0.8f, 1e-5f);
  EXPECT_NEAR(ReadPlayerTuning(store, 4, car_).aspeed, 60, 1e-4f) << "other cars untouched";
}

// The race reads the keys the garage wrote; one edited by hand is mended with a line naming it,
// and the values in range say nothing.
TEST_F(TuningRowsStore, AHandEditedValueTheRaceReadsIsMendedAndSaid) {
  PrefsStore& store = *opened_;
  WriteTuningRow(store, 3, TuningRow::Speed, {0.75f, 0.8f});
  store.SetFloat("car_3_aspeed", 1e9f);
  store.SetFloat("car_3_aaccel", std::numeric_limits<float>::quiet_NaN());
  log_.StartCapture();
  const PlayerTuning t = ReadPlayerTuning(store, 3, car_, &log_);
  const std::vector<LogLine> lines = log_.StopCapture();
  EXPECT_NEAR(t.aspeed, 80, 1e-4f);
  EXPECT_NEAR(t.aaccel, 0.7f, 1e-5f) << "not a number: the car's own curve";
  EXPECT_NEAR(t.cabs, 0.6f, 1e-5f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].text.find("\"car_3_aspeed\" holds 1e+09"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[1].text.find("\"car_3_aaccel\" holds nan; reading 0.7"), std::string::npos)
      << lines[1].text;
}

}  // namespace
}  // namespace gridline
