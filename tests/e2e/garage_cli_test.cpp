// `gridline garage`: the garage headless through the binary, on a profile file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/run_sql.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::RunResult;
using testing::RunSql;

// Drives the `garage` commands as separate processes and checks what they print and how they exit.
// Gridline() works on the default profile and On() on a named one; both put --profile in front of
// the arguments. Since no process outlives its command, a selected car, a purchase or a payout
// reaches the next command only through the profile file, and earlier commands in a test are the
// setup for later ones. The last test also changes that file with SQL between runs, which needs
// the program to have created it first.
class GarageCli : public ::testing::Test {
 protected:
  RunResult Gridline(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    return On(Profile(), std::move(args), std::move(env));
  }
  RunResult On(const std::filesystem::path& profile, std::vector<std::string> args,
               std::vector<std::string> env = {}) const {
    args.insert(args.begin(), {"--profile", profile.string()});
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path(), env);
  }
  // A second name lets one test keep its single-value files apart from the profile that gets all
  // the edits at once.
  std::filesystem::path Profile(const std::string& name = "profile.db") const {
    return dir_.path() / name;
  }
  testing::TempDir dir_{"gridline-garage-cli"};
};

// No file exists yet, so this shows the defaults. Other tests count from the same 500 credits.
TEST_F(GarageCli, AFreshProfileShowsTheFirstCarOwnedAndTheStartingBalance) {
  const RunResult r = Gridline({"garage", "show"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("car       0 (of 0 to 17): Hornet, owned"));
  EXPECT_THAT(r.out, HasSubstr("balance   500 credits"));
  EXPECT_THAT(r.out, HasSubstr("status    PLAY NOW"));
}

// Selecting keeps the car; buying it short of credits is refused with the garage's message in
// the chosen language, and nothing is spent.
TEST_F(GarageCli, ARefusedPurchaseExitsOneWithTheLocalisedMessage) {
  // The selection has to outlive this process: each `buy` below is a new one and must find car 3,
  // which is not owned.
  ASSERT_EQ(Gridline({"garage", "select", "3"}).exitCode, 0);
  // The first case pins the locale, since the tester's own could select another language; by POSIX
  // rules an empty LC_ALL or LC_MESSAGES counts as unset, which leaves LANG to decide. The French
  // case sets no variable, so --lang must win whatever the surroundings say.
  const struct {
    std::vector<std::string> lang;
    std::vector<std::string> env;
    const char* message;
  } cases[] = {
      {{}, {"LC_ALL=", "LC_MESSAGES=", "LANG=C"}, "NOT ENOUGH CREDITS - GET CREDITS NOW"},
      {{"--lang", "fr"}, {}, "PAS ASSEZ DE CREDITS - OBTENEZ DES CREDITS MAINTENANT"},
      {{}, {"LC_ALL=de_DE.UTF-8"}, "Nicht genug Gutscheine - erhalten Sie Gutscheine jetzt"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"garage"};
    // --lang goes between `garage` and `buy`, as an option of the garage command.
    args.insert(args.end(), c.lang.begin(), c.lang.end());
    args.push_back("buy");
    const RunResult r = Gridline(args, c.env);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  // Read after all three refusals, so a charge made by any of them would show here.
  const RunResult shown = Gridline({"garage", "--json", "show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\"car\": 3"));
  EXPECT_THAT(shown.out, HasSubstr("\"owned\": false"));
  EXPECT_THAT(shown.out, HasSubstr("\"credits\": 500"));
}

TEST_F(GarageCli, ATuningStepIsPaidAndShown) {
  const RunResult r = Gridline({"garage", "tune", "speed"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // One step costs 10 of the 500 credits and moves the speed from 0.30 to 0.31.
  EXPECT_THAT(r.out, HasSubstr("balance   490 credits"));
  EXPECT_THAT(r.out, HasSubstr("speed 0.31 (bought 0.31)"));
  // The quotes must come out escaped in the JSON. The expected text looks denser because C++ needs
  // its own escapes for each backslash and quote.
  const RunResult named = Gridline({"garage", "name", "Ada \"the fast\""});
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_THAT(Gridline({"garage", "--json", "show"}).out,
              HasSubstr("\"playerName\": \"Ada \\\"the fast\\\"\""));
}

// The race button headless: a track of the cycle, the race to its payout, back in the garage
// with the payout on the balance; a car not owned is refused.
TEST_F(GarageCli, ARaceFromTheGaragePaysOutAndComesBack) {
  const RunResult r = Gridline({"garage", "race", "--laps", "1", "--seed", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::regex payout(R"(payout: cred 500 -> (\d+), score 0 -> (\d+))");
  std::smatch m;
  // Must stop the test on a mismatch: the groups would be empty and std::stoi would throw. The
  // groups also point into r.out, so r has to stay alive while m is used.
  ASSERT_TRUE(std::regex_search(r.out, m, payout)) << r.out;
  EXPECT_GT(std::stoi(m[1]), 500);
  EXPECT_THAT(r.out, HasSubstr("balance   " + std::string(m[1]) + " credits"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("track [0-9]\n"));
  // A new process reads the score, so this shows the payout was saved and not just printed.
  EXPECT_THAT(Gridline({"garage", "--json", "show"}).out,
              HasSubstr("\"score\": " + std::string(m[2])));

  ASSERT_EQ(Gridline({"garage", "select", "5"}).exitCode, 0);
  const RunResult refused = Gridline({"garage", "race", "--laps", "1"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("YOU MUST GET THIS CAR FIRST"));
}

TEST_F(GarageCli, WrongUseExitsTwoAndNamesWhat) {
  // 99 is a number outside the range and "3x" is no number at all, so each gets its own message;
  // reading only the leading 3 would wrongly select a car.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"garage", "select", "99"}, "the cars are 0 to 17"},
      {{"garage", "select", "3x"}, "expected a car number, next or prev"},
      {{"garage", "tune", "nitro"}, "expected speed, accel or brake"},
      {{"garage", "--lang", "french", "show"}, "expected a language code"},
  };
  for (const auto& c : cases) {
    const RunResult r = Gridline(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.says;
    EXPECT_THAT(r.err, HasSubstr(c.says));
  }
  // Unlike a bare `gridline`, which prints its help and exits 0.
  EXPECT_EQ(Gridline({"garage"}).exitCode, 2) << "a garage command is required";
}

// Works line by line because the label and the note must stand on the same line; searching the
// whole output would also accept a note printed elsewhere.
bool MendedLineSays(const std::string& out, const std::string& note) {
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("mended    profile") && line.find(note) != std::string::npos) return true;
  }
  return false;
}

// Nonsense typed into the file with SQLite: each value reads as its default or its nearest valid
// value, `garage show` lists what it mended, and a race and a career on it run to the end.
TEST_F(GarageCli, AProfileEditedByHandWithNonsenseIsMendedAndSaid) {
  // The expected values show two kinds of repair. A number of the right kind but out of range
  // moves to the nearest limit: -50 credits read as 0, and a speed of 1e30 as 1.00. A value that
  // cannot be used as its kind gives the default: 'lots' and 99999999999, too large for a 32-bit
  // int, both read as 500 credits. An index of 99 falls back to car 0 and not to the nearest car,
  // 17.
  const struct {
    const char* sql;
    const char* shows;  // in `garage show`
    const char* note;   // its "mended" line
  } cases[] = {
      {"REPLACE INTO prefs VALUES('cred', 1, -50)", "balance   0 credits",
       "\"cred\" holds -50, below 0; reading 0"},
      {"REPLACE INTO prefs VALUES('cred', 1, 'lots')", "balance   500 credits",
       "ignoring key \"cred\" whose stored value does not match its kind"},
      {"REPLACE INTO prefs VALUES('cred', 1, 99999999999)", "balance   500 credits",
       "ignoring key \"cred\""},
      {"REPLACE INTO prefs VALUES('score', 1, 'abc')", "score     0", "ignoring key \"score\""},
      {"REPLACE INTO prefs VALUES('index', 1, 99)", "car       0 (of 0 to 17): Hornet",
       "\"index\" holds 99, which is not one of the 18 cars"},
      {"REPLACE INTO prefs VALUES('index', 1, 'x')", "car       0 (of 0 to 17): Hornet",
       "ignoring key \"index\""},
      {"UPDATE prefs SET value = 1e30 WHERE key = 'car_0_cspeed'", "speed 1.00 (bought 0.30)",
       "\"car_0_cspeed\" holds 1e+30, outside what the garage can set; reading 1"},
      // SQLite keeps a NaN as NULL.
      {"UPDATE prefs SET value = NULL WHERE key = 'car_0_mabs'", "brake 0.60 (bought 0.60)",
       "\"car_0_mabs\" holds nan; reading 0.6"},
      {"UPDATE prefs SET value = 'fast' WHERE key = 'car_0_caccel'", "accel 0.53 (bought 0.53)",
       "ignoring key \"car_0_caccel\""},
      {"REPLACE INTO prefs VALUES('myName', 3, x'00ff')", "player    Player",
       "ignoring key \"myName\""},
  };
  std::string everything;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::filesystem::path profile = Profile("edited.db");
    // Each case starts from a new file, so the note found can only come from its own edit.
    std::filesystem::remove(profile);
    // This run creates the table and its rows. The UPDATE statements need the rows: on a missing
    // key they would change nothing.
    ASSERT_EQ(On(profile, {"garage", "show"}).exitCode, 0);
    RunSql(profile, c.sql);
    const RunResult shown = On(profile, {"garage", "show"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_THAT(shown.out, HasSubstr(c.shows));
    EXPECT_TRUE(MendedLineSays(shown.out, c.note)) << shown.out;
    EXPECT_THAT(shown.err, HasSubstr(c.note)) << "said once on the log as well";
    // Joined into one script for the run below. Where a key occurs in several cases, as "cred"
    // does, the last statement decides what is stored.
    everything += std::string(c.sql) + ";";
  }
  // All at once, and a top speed only the race reads.
  const std::filesystem::path profile = Profile();
  ASSERT_EQ(On(profile, {"garage", "show"}).exitCode, 0);
  // `everything` already ends in a semicolon, so one more statement can follow directly.
  RunSql(profile, everything + "UPDATE prefs SET value = 1e9 WHERE key = 'car_0_aspeed'");
  const RunResult raced = On(profile, {"race", "--laps", "1"});
  ASSERT_EQ(raced.exitCode, 0) << raced.err;
  // 1e9 is brought down to 80, the highest value accepted here.
  EXPECT_THAT(raced.err, HasSubstr("\"car_0_aspeed\" holds 1e+09, outside what the garage can "
                                   "set; reading 80"));
  const RunResult career = On(profile, {"career", "--races", "2", "--laps", "1"});
  ASSERT_EQ(career.exitCode, 0) << career.err;
  // Has to come after the race and the career, which replace the bad values in the file; a `garage
  // show` straight after the edit would list them.
  EXPECT_THAT(On(profile, {"garage", "show"}).out, Not(HasSubstr("mended"))) << "all written back";
}

}  // namespace
}  // namespace gridline
