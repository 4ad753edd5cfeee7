// One race, run again, gives the same race bit for bit: board, results, and every car's final
// pose and velocity. Listening (the sound recorded to a file) and the debug overlays only watch
// the race; they must not change it. The real binary, a fresh process, agrees with a race run
// after others in this process, so no race-wide state leaks from one race into the next.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "../content/shipped_content.hpp"
#include "../race/race_fixture.hpp"
#include "modes/headless_race.hpp"
#include "modes/race_fingerprint.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::RaceStaticsReset;
using testing::RunBinary;
using testing::RunResult;
using testing::TempDir;

// Reduces a whole race to one 64-bit fingerprint and compares fingerprints instead of fields. For
// each track and seed, a first race sets the expected value; a repeat, a race with sound and
// overlays on, and a run of the real binary must all match it. The last test guards the
// fingerprint itself, as one that missed a field would let differing races pass for equal.
struct DeterminismCase {
  int track;
  std::uint64_t seed;
};

// GoogleTest finds this by its name and argument types and uses it to print a case when a test
// fails.
void PrintTo(const DeterminismCase& c, std::ostream* os) {
  *os << "track " << c.track << " seed " << c.seed;
}

// Gives suffixes such as Track4Seed2. GoogleTest wants them unique and made of letters, digits and
// underscores, so no two cases may share both track and seed.
std::string Name(const ::testing::TestParamInfo<DeterminismCase>& info) {
  return "Track" + std::to_string(info.param.track) + "Seed" + std::to_string(info.param.seed);
}

// GoogleTest makes a new fixture object for each case, so the directory, the log and the profile
// count start afresh, while all races within one case share them.
class Determinism : public ::testing::TestWithParam<DeterminismCase> {
 protected:
  // One race on a fresh profile, in this process.
  RaceOutcome Race(RaceOptions options) {
    // Named so that it lives until the race is over; an unnamed temporary would be gone at the
    // semicolon.
    RaceStaticsReset reset;
    options.track = GetParam().track;
    options.seed = GetParam().seed;
    // The count gives each race a file of its own, so what one race saves cannot reach the next.
    const std::string name = "profile" + std::to_string(profiles_++) + ".db";
    Result<PrefsStore> opened = PrefsStore::Open(dir_.path() / name, log_);
    EXPECT_TRUE(opened) << opened.error();
    if (!opened) return {};
    return RunHeadlessRace(testing::ShippedContent(), *opened, log_, options);
  }

  TempDir dir_{"gridline-determinism"};
  Log log_;
  int profiles_ = 0;
};

TEST_P(Determinism, TheSameRaceTwiceAndWatchedIsTheSameRace) {
  log_.StartCapture(false);
  const RaceOutcome first = Race({});
  // Two races that both stopped early could agree as well, so the first must have run to its end
  // with a full board.
  ASSERT_TRUE(first.ended);
  ASSERT_EQ(first.board.size(), 8u);
  const std::uint64_t expected = RaceFingerprint(first);

  EXPECT_EQ(RaceFingerprint(Race({})), expected) << "run again";

  RaceOptions watched;
  watched.audioOut = (dir_.path() / "race.wav").string();
  watched.debugOverlays = true;
  const RaceOutcome seen = Race(watched);
  // This and the next check show that sound and overlays were really on; without them, equal
  // fingerprints would prove nothing about watching.
  EXPECT_TRUE(seen.audioWritten);
  EXPECT_GT(seen.debugLines, 0u);
  EXPECT_EQ(RaceFingerprint(seen), expected) << "with the sound recorded and the overlays on";

  // The binary gets a profile name that Race does not use, so it too starts on a fresh one.
  const RunResult run = RunBinary(GRIDLINE_BIN,
                                  {"--profile", (dir_.path() / "binary.db").string(), "race",
                                   "--track", std::to_string(GetParam().track), "--seed",
                                   std::to_string(GetParam().seed), "--quiet", "--fingerprint"},
                                  dir_.path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The newline in the searched text makes sure the printed fingerprint ends there.
  EXPECT_NE(run.out.find("fingerprint: " + FingerprintText(expected) + "\n"), std::string::npos)
      << "a fresh process races otherwise:\n"
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(Races, Determinism,
                         ::testing::Values(DeterminismCase{0, 1}, DeterminismCase{4, 2},
                                           DeterminismCase{8, 3}),
                         Name);

TEST(RaceFingerprint, EveryDecidedFieldCounts) {
  RaceOutcome base;
  base.ended = true;
  base.board.push_back({"1  Player", "Hornet", " 01:02:03 ", "+250Pts"});
  base.cars.resize(2);
  const std::uint64_t h = RaceFingerprint(base);
  EXPECT_EQ(RaceFingerprint(base), h);

  const struct {
    const char* what;
    void (*change)(RaceOutcome&);
  } changes[] = {
      {"ended", [](RaceOutcome& o) { o.ended = false; }},
      {"board time", [](RaceOutcome& o) { o.board[0].time = " 01:02:04 "; }},
      {"a car's x, last bit",
       [](RaceOutcome& o) { o.cars[1].position.x = std::nextafter(0.0f, 1.0f); }},
      {"a car's rotation", [](RaceOutcome& o) { o.cars[0].rotation.w = -1; }},
      {"a car's velocity", [](RaceOutcome& o) { o.cars[0].velocity.y = 1; }},
      {"a car's spin", [](RaceOutcome& o) { o.cars[1].angularVelocity.z = 1; }},
      {"laps", [](RaceOutcome& o) { o.cars[0].lapsDone = 1; }},
      {"payout", [](RaceOutcome& o) { o.credAfter = 10; }},
  };
  for (const auto& c : changes) {
    // Each change is made to a new copy of the base, so it has to alter the fingerprint alone.
    RaceOutcome changed = base;
    c.change(changed);
    EXPECT_NE(RaceFingerprint(changed), h) << c.what;
  }
  // Padded with zeros to 16 hex digits, the full width of 64 bits.
  EXPECT_EQ(FingerprintText(0x1234), "0000000000001234");
}

}  // namespace
}  // namespace gridline
