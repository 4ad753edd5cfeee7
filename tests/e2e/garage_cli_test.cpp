// `gridline garage`: the garage headless through the binary, on a profile file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using testing::RunResult;

class GarageCli : public ::testing::Test {
 protected:
  RunResult Gridline(std::vector<std::string> args, std::vector<std::string> env = {}) const {
    args.insert(args.begin(), {"--profile", (dir_.path() / "profile.db").string()});
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path(), env);
  }
  testing::TempDir dir_{"gridline-garage-cli"};
};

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
  ASSERT_EQ(Gridline({"garage", "select", "3"}).exitCode, 0);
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
    args.insert(args.end(), c.lang.begin(), c.lang.end());
    args.push_back("buy");
    const RunResult r = Gridline(args, c.env);
    EXPECT_EQ(r.exitCode, 1) << c.message;
    EXPECT_THAT(r.err, HasSubstr(c.message));
  }
  const RunResult shown = Gridline({"garage", "--json", "show"});
  ASSERT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_THAT(shown.out, HasSubstr("\"car\": 3"));
  EXPECT_THAT(shown.out, HasSubstr("\"owned\": false"));
  EXPECT_THAT(shown.out, HasSubstr("\"credits\": 500"));
}

TEST_F(GarageCli, ATuningStepIsPaidAndShown) {
  const RunResult r = Gridline({"garage", "tune", "speed"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("balance   490 credits"));
  EXPECT_THAT(r.out, HasSubstr("speed 0.31 (bought 0.31)"));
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
  ASSERT_TRUE(std::regex_search(r.out, m, payout)) << r.out;
  EXPECT_GT(std::stoi(m[1]), 500);
  EXPECT_THAT(r.out, HasSubstr("balance   " + std::string(m[1]) + " credits"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("track [0-9]\n"));
  EXPECT_THAT(Gridline({"garage", "--json", "show"}).out,
              HasSubstr("\"score\": " + std::string(m[2])));

  ASSERT_EQ(Gridline({"garage", "select", "5"}).exitCode, 0);
  const RunResult refused = Gridline({"garage", "race", "--laps", "1"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err, HasSubstr("YOU MUST GET THIS CAR FIRST"));
}

TEST_F(GarageCli, WrongUseExitsTwoAndNamesWhat) {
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
  EXPECT_EQ(Gridline({"garage"}).exitCode, 2) << "a garage command is required";
}

}  // namespace
}  // namespace gridline
