// A pause leaves the race as it was: a race paused once, for one frame or for ten seconds, ends
// with the very board, times, laps, car contacts and payout of the same race unpaused.
//
// Three of the game's timers run on through a pause, by design, and the pause moments keep
// clear of them: the start countdown (a pause in it lets the grid go at the resume), the AI's
// off-track grace over the run's first seconds, and the end-of-race timers after the fourth
// finisher (final board and payout, counted from the fourth finish on game time).

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/race_output.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::WithoutSpeedLine;

using testing::RunResult;
using testing::TempDir;

// Clear of the countdown and of the off-track grace of the run's first 14 s (plus the at most
// 5 s of far-off driving it is compared with).
constexpr double kEarliestPause = 20;
// The release comes 5 s after the track's load; the fourth finish must come after the pause.
constexpr double kReleaseAt = 5;
constexpr double kMarginBeforeEnd = 2;

struct PauseCase {
  int track;
  int seed;
};
void PrintTo(const PauseCase& c, std::ostream* os) {
  *os << "track " << c.track << " seed " << c.seed;
}

// The race clock of the fourth finisher, in seconds: the fourth row of the board.
double FourthFinish(const std::string& out) {
  const std::regex row(R"(^4  .{31} ?(\d+):(\d\d):(\d\d) .*$)");
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row))
      return std::stoi(m[1]) * 60 + std::stoi(m[2]) + std::stoi(m[3]) / 100.0;
  }
  return -1;
}

class PauseRace : public ::testing::TestWithParam<PauseCase> {
 protected:
  RunResult Race(const std::string& menu = {}) {
    std::filesystem::remove(dir_.path() / "profile.db");
    std::vector<std::string> args{"--profile",
                                  (dir_.path() / "profile.db").string(),
                                  "race",
                                  "--track",
                                  std::to_string(GetParam().track),
                                  "--seed",
                                  std::to_string(GetParam().seed)};
    if (!menu.empty()) {
      const auto path = dir_.path() / "menu.txt";
      testing::WriteBytes(path, menu);
      args.insert(args.end(), {"--menu", path.string()});
    }
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }

  TempDir dir_{"gridline-pause"};
};

TEST_P(PauseRace, EndsAsTheSameRaceUnpaused) {
  const RunResult plain = Race();
  ASSERT_EQ(plain.exitCode, 0) << plain.out << plain.err;
  const double fourth = FourthFinish(plain.out);
  ASSERT_GT(fourth, 0) << plain.out;

  // One moment per case, drawn once: between the grace and the fourth finish.
  std::mt19937 draw(static_cast<unsigned>(GetParam().track * 1000 + GetParam().seed));
  const double latest = fourth + kReleaseAt - kMarginBeforeEnd;
  ASSERT_GT(latest, kEarliestPause) << plain.out;
  const double at =
      std::round(std::uniform_real_distribution<double>(kEarliestPause, latest)(draw) * 1000) /
      1000;

  struct Pause {
    const char* name;
    double seconds;
  };
  // A hundredth of a second is a single frame of 1/60 s.
  for (const Pause p : {Pause{"one frame", 0.01}, Pause{"ten seconds", 10}}) {
    char menu[96];
    std::snprintf(menu, sizeof menu, "%.3f press pause\n%.3f press pause\n", at, at + p.seconds);
    SCOPED_TRACE(std::string(p.name) + " of pause from " + std::to_string(at) + " s");
    const RunResult paused = Race(menu);
    ASSERT_EQ(paused.exitCode, 0) << paused.out << paused.err;
    EXPECT_EQ(WithoutSpeedLine(paused.out), WithoutSpeedLine(plain.out));
  }
}

std::vector<PauseCase> Cases() {
  // Every track, with seeds 1, 2 and 3 spread over them (track 5 runs seed 3). Under the
  // sanitizers a race runs several times slower: one track there.
#if defined(__SANITIZE_ADDRESS__)
  const std::vector<int> tracks{5};
#else
  const std::vector<int> tracks{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
#endif
  std::vector<PauseCase> cases;
  for (int track : tracks)
    cases.push_back({track, 1 + track % 3});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tracks, PauseRace, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return "Track" + std::to_string(info.param.track) + "Seed" + std::to_string(info.param.seed);
});

}  // namespace
}  // namespace gridline
