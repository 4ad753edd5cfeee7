// `gridline garage`: the garage headless through the binary, on a profile file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
