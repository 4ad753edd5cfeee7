// `gridline career`: a run of garage visits and races on one profile, through the binary.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using testing::RunResult;

class CareerCli : public ::testing::Test {
 protected:
  RunResult Gridline(std::vector<std::string> args,
                     const std::string& profile = "profile.db") const {
    args.insert(args.begin(), {"--profile", (dir_.path() / profile).string()});
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }
  testing::TempDir dir_{"gridline-career-cli"};
};

struct Row {
  int race, track, payout, credits;
};

std::vector<Row> Rows(const std::string& out) {
  std::vector<Row> rows;
  const std::regex line(R"(^(\d+)\s+(\d+)\s+.*?\s([+-]\d+)\s+(\d+)\s+\d+)");
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (std::regex_search(l, m, line))
      rows.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
  }
  return rows;
}

// Twelve races from a fresh profile: the first ten use every track once, the balance is the
// starting 500 plus exactly the payouts printed.
TEST_F(CareerCli, TwelveRacesCoverEveryTrackAndPayWhatTheyPrint) {
  const RunResult r = Gridline({"career", "--races", "12", "--laps", "1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<Row> rows = Rows(r.out);
  ASSERT_EQ(rows.size(), 12u) << r.out;
  std::set<int> firstTen;
  int payouts = 0;
  for (const Row& row : rows) {
    if (row.race <= 10) firstTen.insert(row.track);
    payouts += row.payout;
  }
  EXPECT_EQ(firstTen.size(), 10u);
  EXPECT_EQ(rows.back().credits, 500 + payouts);
  EXPECT_THAT(Gridline({"garage", "--json", "show"}).out,
              HasSubstr("\"credits\": " + std::to_string(500 + payouts)));
  EXPECT_THAT(r.err, HasSubstr("race 12 of 12, track"));
}

// The top speed of the player's car in a race the garage launched.
double RacedTopSpeed(const RunResult& race) {
  std::smatch m;
  const std::regex line(R"(player's car: top speed ([0-9.]+) km/h)");
  return std::regex_search(race.out, m, line) ? std::stod(m[1]) : -1;
}

// Buying and tuning along the way: the car bought is the one raced next; the garage shows it
// owned with its tuning past the car's own levels, and the next race's car has them.
TEST_F(CareerCli, ACarBoughtAndTunedShowsInTheGarage) {
  const std::filesystem::path plot = dir_.path() / "career.svg";
  const RunResult r = Gridline({"career", "--races", "5", "--laps", "1", "--buy", "cheapest",
                                "--tune", "auto", "--plot", plot.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Sparrow S"));
  EXPECT_THAT(r.out, HasSubstr("1 car bought"));
  const RunResult shown = Gridline({"garage", "--json", "show"});
  EXPECT_THAT(shown.out, HasSubstr("\"carName\": \"Sparrow S\""));
  EXPECT_THAT(shown.out, HasSubstr("\"owned\": true"));
  // The same car bought untuned, on a profile of its own.
  ASSERT_EQ(Gridline({"profile", "set", "car_3", "1"}, "plain.db").exitCode, 0);
  ASSERT_EQ(Gridline({"profile", "set", "index", "3"}, "plain.db").exitCode, 0);
  const std::regex speed(R"("speed": \{"level": ([0-9.]+))");
  std::smatch tuned, plain;
  const RunResult plainShown = Gridline({"garage", "--json", "show"}, "plain.db");
  ASSERT_TRUE(std::regex_search(shown.out, tuned, speed)) << shown.out;
  ASSERT_TRUE(std::regex_search(plainShown.out, plain, speed)) << plainShown.out;
  EXPECT_GT(std::stod(tuned[1]), std::stod(plain[1]));
  const double tunedSpeed = RacedTopSpeed(Gridline({"garage", "race", "--laps", "1"}));
  const double plainSpeed = RacedTopSpeed(Gridline({"garage", "race", "--laps", "1"}, "plain.db"));
  EXPECT_GT(plainSpeed, 0);
  EXPECT_GT(tunedSpeed, plainSpeed);
  ASSERT_TRUE(std::filesystem::is_regular_file(plot));
  EXPECT_GT(std::filesystem::file_size(plot), 500u);
}

// A car not owned in front: the first launch is refused, in the chosen language, and the career
// stops there with nothing raced.
TEST_F(CareerCli, ARefusedLaunchStopsTheCareerWithTheGaragesMessage) {
  ASSERT_EQ(Gridline({"garage", "select", "5"}).exitCode, 0);
  const RunResult r = Gridline({"career", "--races", "3", "--laps", "1", "--lang", "fr"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("VOUS DEVEZ OBTENIR CETTE VOITURE D'ABORD"));
  EXPECT_THAT(r.out, HasSubstr("0 races"));
}

TEST_F(CareerCli, WrongUseExitsTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"career", "--buy", "dearest"},
        std::vector<std::string>{"career", "--tune", "max"},
        std::vector<std::string>{"career", "--races", "0"},
        std::vector<std::string>{"career", "--lang", "klingon"}}) {
    EXPECT_EQ(Gridline(args).exitCode, 2) << args[1];
  }
}

}  // namespace
}  // namespace gridline
