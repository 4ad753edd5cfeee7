/*
 * Checks the table of profile keys from two sides: the names, kinds and defaults as data, and the
 * typed read and write helpers against a real store. Names are built by CarKey and taken apart by
 * ParseProfileKey, and the two must stay inverse. Values written through the helpers are also read
 * back raw from the store, which pins the key text that saved profiles depend on.
 */
#include "garage/profile_keys.hpp"

#include <stdlib.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(ProfileKeysTest, GlobalKeysHaveTheirKindsAndDefaults) {
  struct Case {
    std::string_view name;
    ProfileKind kind;
    PrefsValue def;
  };
  const std::vector<Case> cases = {
      {"cred", ProfileKind::Int, 500},   {"score", ProfileKind::Int, 0},
      {"index", ProfileKind::Int, 0},    {"myName", ProfileKind::String, std::string("Player")},
      {"soundon", ProfileKind::Int, 1},  {"musicon", ProfileKind::Int, 1},
      {"shadowon", ProfileKind::Int, 1}, {"zik", ProfileKind::Int, 1},
      {"intro", ProfileKind::Int, 0},    {"nrate", ProfileKind::Int, 0},
      {"rated", ProfileKind::Int, 0},    {"OldTime", ProfileKind::String, std::string()},
  };
  // Ties the sizes together, so a key added to kGlobalKeys fails here until it gets a row with its
  // kind and default.
  ASSERT_EQ(kGlobalKeys.size(), cases.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    std::optional<ProfileKeyInfo> info = ParseProfileKey(c.name);
    ASSERT_TRUE(info);
    ASSERT_NE(info->global, nullptr);
    EXPECT_FALSE(info->car);
    EXPECT_EQ(info->kind, c.kind);
    EXPECT_EQ(info->FixedDefault(), c.def);
  }
}

// The accessors against a real, fresh profile file.
class ProfileKeysStore : public ::testing::Test {
 protected:
  // The store is opened by a member initialiser, where a fatal assertion cannot be used. Checking
  // it here stops a test before it dereferences a failed result.
  void SetUp() override { ASSERT_TRUE(opened_) << opened_.error(); }

  // The order of these members matters: the store's initialiser uses both the directory and the
  // log, and reverse destruction ends the store before either of them.
  TempDir dir_{"gridline-keys"};
  Log log_;
  Result<PrefsStore> opened_ = PrefsStore::Open(dir_.path() / "profile.db", log_);
};

TEST_F(ProfileKeysStore, TypedAccessorsReadDefaultsAndWrittenValues) {
  PrefsStore& store = *opened_;

  EXPECT_EQ(ReadInt(store, keys::kCred), 500);
  EXPECT_EQ(ReadInt(store, keys::kSoundOn), 1);
  EXPECT_EQ(ReadString(store, keys::kMyName), "Player");
  WriteInt(store, keys::kCred, 1200);
  WriteString(store, keys::kMyName, "Ada");
  EXPECT_EQ(ReadInt(store, keys::kCred), 1200);
  EXPECT_EQ(ReadString(store, keys::kMyName), "Ada");
  // Reading by the literal name with a fallback of 0 shows that the value really sits under
  // "cred"; a helper that wrote and read a wrong key would still agree with itself.
  EXPECT_EQ(store.GetInt("cred", 0), 1200);

  EXPECT_FALSE(ReadCarOwned(store, 3));
  WriteCarOwned(store, 3, true);
  EXPECT_TRUE(ReadCarOwned(store, 3));
  EXPECT_EQ(store.GetInt("car_3", 0), 1);

  const CarTuningSource car{60.0f, 0.7f, 0.25f};
  // Nothing is written for car 3 yet, so the answer comes from the car passed in. After the write
  // below, the stored 72.5 must win over the same car's 60.
  EXPECT_FLOAT_EQ(ReadCarTuning(store, 3, CarKeySuffix::ASpeed, car), 60.0f);
  WriteCarTuning(store, 3, CarKeySuffix::ASpeed, 72.5f);
  EXPECT_EQ(ReadCarTuning(store, 3, CarKeySuffix::ASpeed, car), 72.5f);
  EXPECT_EQ(store.GetFloat("car_3_aspeed", 0.0f), 72.5f);
  // Another car's tuning is untouched.
  EXPECT_FLOAT_EQ(ReadCarTuning(store, 4, CarKeySuffix::ASpeed, car), 60.0f);
}

// The bad values are really written, so it is the read that has to notice them. NaN compares
// unequal even to itself, so a plain range or equality check could let it through.
TEST_F(ProfileKeysStore, NonFiniteTuningReadsAsTheCarsDefault) {
  PrefsStore& store = *opened_;
  const CarTuningSource car{60.0f, 0.7f, 0.25f};
  for (float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN()}) {
    WriteCarTuning(store, 2, CarKeySuffix::ASpeed, bad);
    WriteCarTuning(store, 2, CarKeySuffix::AAccel, bad);
    WriteCarTuning(store, 2, CarKeySuffix::CAbs, bad);
    EXPECT_EQ(ReadCarTuning(store, 2, CarKeySuffix::ASpeed, car), 60.0f) << bad;
    EXPECT_EQ(ReadCarTuning(store, 2, CarKeySuffix::AAccel, car), 0.7f) << bad;
    EXPECT_EQ(ReadCarTuning(store, 2, CarKeySuffix::CAbs, car), 0.25f) << bad;
  }
}

TEST(ProfileKeysTest, CarKeyNames) {
  struct Case {
    int car;
    CarKeySuffix suffix;
    std::string_view want;
  };
  const std::vector<Case> cases = {
      {0, CarKeySuffix::Owned, "car_0"},           {3, CarKeySuffix::Owned, "car_3"},
      {12, CarKeySuffix::Owned, "car_12"},         {0, CarKeySuffix::CSpeed, "car_0_cspeed"},
      {3, CarKeySuffix::MSpeed, "car_3_mspeed"},   {12, CarKeySuffix::CSpeed, "car_12_cspeed"},
      {12, CarKeySuffix::ASpeed, "car_12_aspeed"}, {12, CarKeySuffix::CAccel, "car_12_caccel"},
      {12, CarKeySuffix::MAccel, "car_12_maccel"}, {12, CarKeySuffix::AAccel, "car_12_aaccel"},
      {12, CarKeySuffix::CAbs, "car_12_cabs"},     {12, CarKeySuffix::MAbs, "car_12_mabs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarKey(c.car, c.suffix), c.want);
    // Every name we build parses back to the same car and suffix.
    std::optional<ProfileKeyInfo> info = ParseProfileKey(c.want);
    ASSERT_TRUE(info && info->car) << c.want;
    EXPECT_EQ(info->car->car, c.car);
    EXPECT_EQ(info->car->suffix, c.suffix);
    // The bare car_N key is an ownership flag kept as an int; the suffixed keys of a car are
    // tuning values kept as floats.
    EXPECT_EQ(info->kind, c.suffix == CarKeySuffix::Owned ? ProfileKind::Int : ProfileKind::Float);
  }
}

TEST(ProfileKeysTest, TuningKeysDefaultToTheirFormulaOfTheCar) {
  // Three distinct numbers, so a formula that picks the wrong field shows up: 60 may only come
  // back for ASpeed, 0.7 for AAccel and 0.25 for the two Abs keys. The other four give 0.5, which
  // is none of them.
  const CarTuningSource car{60.0f, 0.7f, 0.25f};
  struct Case {
    CarKeySuffix suffix;
    float want;
  };
  const std::vector<Case> cases = {
      {CarKeySuffix::CSpeed, 0.5f}, {CarKeySuffix::MSpeed, 0.5f}, {CarKeySuffix::ASpeed, 60.0f},
      {CarKeySuffix::CAccel, 0.5f}, {CarKeySuffix::MAccel, 0.5f}, {CarKeySuffix::AAccel, 0.7f},
      {CarKeySuffix::CAbs, 0.25f},  {CarKeySuffix::MAbs, 0.25f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(CarTuningDefault(c.suffix, car), c.want) << CarKeyInfo(c.suffix).text;
    // A tuning default depends on the car, so the key alone cannot supply one and FixedDefault
    // stays empty. The ownership key below has a fixed 0, not owned.
    EXPECT_FALSE(ParseProfileKey(CarKey(1, c.suffix))->FixedDefault()) << CarKeyInfo(c.suffix).text;
  }
  EXPECT_EQ(ParseProfileKey("car_1")->FixedDefault(), PrefsValue(0));
}

TEST(ProfileKeysTest, ParseAcceptsExactlyTheTableKeys) {
  const std::vector<std::string_view> accepted = {
      "cred", "OldTime", "car_0", "car_3", "car_12_cspeed", "car_7_mabs", "car_2147483647_aaccel",
  };
  for (std::string_view key : accepted) {
    std::optional<ProfileKeyInfo> info = ParseProfileKey(key);
    ASSERT_TRUE(info) << key;
    EXPECT_EQ(info->name, key);
  }
  // Each number has a single spelling: a leading zero, sign or blank is refused, so two different
  // names can never mean the same car. 2147483648 is one past the largest int, just beyond the
  // accepted car_2147483647_aaccel.
  const std::vector<std::string_view> rejected = {
      "",
      "Cred",
      "cred ",
      " cred",
      "oldtime",
      "car",
      "car_",
      "car_01",
      "car_00",
      "car_-1",
      "car_+1",
      "car_ 1",
      "car_1_foo",
      "car_1_",
      "car_1cspeed",
      "car_1_CSPEED",
      "car_1_cspeed_x",
      "car_2147483648",
      "car_99999999999",
      "car_x",
      "Car_1",
      "car_1_cspeed\n",
  };
  for (std::string_view key : rejected)
    EXPECT_FALSE(ParseProfileKey(key)) << "\"" << key << "\"";
}

TEST(ProfileKeysTest, KeyNamesAreUnique) {
  std::set<std::string_view> names;
  // insert reports false in second for a name already present, so a duplicate is named in the
  // failure.
  for (const GlobalKey& key : kGlobalKeys)
    EXPECT_TRUE(names.insert(key.name).second) << key.name;
  std::set<std::string_view> suffixes;
  for (const CarKeyRow& row : kCarKeys)
    EXPECT_TRUE(suffixes.insert(row.text).second) << row.text;
}

}  // namespace
}  // namespace gridline
