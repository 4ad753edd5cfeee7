// Whole offline races through the real binary: every track runs from the countdown to the payout
// by itself, the board and the profile agree, one seed gives one race, bad arguments are refused.

#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/race_output.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using testing::RunResult;
using testing::TempDir;

// Runs whole races through the binary and checks the printed results against the profile it saved.
// RaceCli gives each test its own profile path and puts the option before the arguments;
// ParseRace() turns the printed text into a Board, and ProfileInt() reads saved values back with a
// further run. A finished race pays into the profile, so tests that compare races delete the file
// between them to start from the same state. Exit code 1 stands for an output that cannot be
// written, 2 for a refused argument or script and 3 for a race stopped by its time limit.
struct Board {
  struct Row {
    int place = 0;
    std::string driver, car, time, bonus;
    bool ranked = false;
  };
  std::vector<Row> rows;
  std::vector<int> lapsDone;             // by grid slot
  std::vector<std::string> gridDrivers;  // by grid slot, as the laps table names them
  // -1 means no payout line was found; the pattern takes digits alone, so no parsed value can be
  // -1.
  int credBefore = -1, credAfter = -1, scoreBefore = -1, scoreAfter = -1;
};

// Reads the command's output: the board under its header, the laps table under its own and the
// payout line.
Board ParseRace(const std::string& out) {
  Board b;
  std::istringstream lines(out);
  std::string line;
  // The board is fixed-width: place, two spaces, then 16 columns of driver, 15 of car and 10 of
  // time, the rest being the bonus. Splitting by width lets a name contain spaces.
  const std::regex row(R"(^(\d+)  (.{16})(.{15})(.{10}) ?(.*)$)");
  const std::regex laps(R"(^(\d+) +(.{15}) (.{15}) (\d+) .*$)");
  const std::regex payout(R"(^payout: cred (\d+) -> (\d+), score (\d+) -> (\d+)$)");
  // Rows of both tables start with a number, so the last header seen decides which pattern
  // applies; a blank line ends the table.
  enum class Section { None, Board, Laps } section = Section::None;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (line.starts_with("PLACE DRIVER")) {
      section = Section::Board;
    } else if (line.starts_with("GRID DRIVER")) {
      section = Section::Laps;
    } else if (line.empty()) {
      section = Section::None;
    } else if (section == Section::Board && std::regex_match(line, m, row)) {
      Board::Row r;
      r.place = std::stoi(m[1]);
      r.driver = m[2];
      // Cuts the padding: in "Tester" with ten spaces after it the last non-space is at 5, so the
      // erase starts at 6. For an all-space field find_last_not_of gives npos, and npos + 1 wraps
      // to 0, which empties it.
      r.driver.erase(r.driver.find_last_not_of(' ') + 1);
      r.car = m[3];
      r.car.erase(r.car.find_last_not_of(' ') + 1);
      // Kept at its full ten columns, unlike the names; the whole-race test compares it with
      // "UNRANKED" and two spaces.
      r.time = m[4];
      r.bonus = m[5];
      r.ranked = r.time.find("UNRANKED") == std::string::npos;
      b.rows.push_back(r);
    } else if (section == Section::Laps && std::regex_match(line, m, laps)) {
      // Grid numbers must run 1, 2, 3 without gaps, since the vectors are indexed by number minus
      // one.
      EXPECT_EQ(std::stoi(m[1]), static_cast<int>(b.lapsDone.size()) + 1) << line;
      std::string driver = m[2];
      b.gridDrivers.push_back(driver.erase(driver.find_last_not_of(' ') + 1));
      b.lapsDone.push_back(std::stoi(m[4]));
    } else if (std::regex_match(line, m, payout)) {
      b.credBefore = std::stoi(m[1]);
      b.credAfter = std::stoi(m[2]);
      b.scoreBefore = std::stoi(m[3]);
      b.scoreAfter = std::stoi(m[4]);
    }
  }
  return b;
}

// "MM:SS:hh" in seconds.
double Seconds(const std::string& t) {
  int m = 0, s = 0, h = 0;
  // The leading space skips padding. "01:23:45" gives 60 + 23 + 0.45 = 83.45; text that does not
  // match leaves the zeros.
  std::sscanf(t.c_str(), " %d:%d:%d", &m, &s, &h);
  return m * 60 + s + h / 100.0;
}

struct PlaceReward {
  int points, credits;
};
// Indexed by place minus one: the winner gets 250 points and 150 credits, the eighth 10 points and
// no credits. An unranked car gets nothing, whatever row it stands on.
constexpr PlaceReward kRewards[] = {{250, 150}, {200, 100}, {150, 50}, {100, 40},
                                    {50, 30},   {30, 20},   {20, 10},  {10, 0}};

class RaceCli : public ::testing::Test {
 protected:
  RunResult Gridline(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--profile", profile()});
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }
  std::string profile() const { return (dir_.path() / "profile.db").string(); }
  int ProfileInt(const std::string& key) const {
    // A separate run, so it sees what the race left in the file, or the default when the key is
    // absent.
    const RunResult r = Gridline({"profile", "get", key});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return std::stoi(r.out);
  }

  TempDir dir_{"gridline-race"};
};

struct TrackSeed {
  int track;
  int seed;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in TrackSeed's namespace;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const TrackSeed& c, std::ostream* os) {
  *os << "track " << c.track << " seed " << c.seed;
}

// WithParamInterface and not TestWithParam, as RaceCli already brings the ::testing::Test base.
class WholeRace : public RaceCli, public ::testing::WithParamInterface<TrackSeed> {};

TEST_P(WholeRace, RunsToThePayoutByItself) {
  const auto [track, seed] = GetParam();
  ASSERT_EQ(Gridline({"profile", "set", "myName", "Tester"}).exitCode, 0);
  const RunResult r =
      Gridline({"race", "--track", std::to_string(track), "--seed", std::to_string(seed)});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Board b = ParseRace(r.out);

  // The final board: all eight cars, finishers first in finishing order, then "UNRANKED".
  ASSERT_EQ(b.rows.size(), 8u) << r.out;
  int ranked = 0, mine = -1;
  double last = 0;
  for (std::size_t i = 0; i < b.rows.size(); ++i) {
    const Board::Row& row = b.rows[i];
    SCOPED_TRACE(row.driver + " " + row.car);
    EXPECT_EQ(row.place, static_cast<int>(i) + 1);
    if (row.driver == "Tester") mine = static_cast<int>(i);
    if (!row.ranked) {
      EXPECT_EQ(row.time, "UNRANKED  ");
      EXPECT_THAT(row.bonus, ::testing::IsEmpty());
      continue;
    }
    // ranked counts the finishers above. With an unranked car at row index 4, a finisher at index
    // 5 would still find ranked at 4 and fail.
    EXPECT_EQ(ranked, static_cast<int>(i)) << "a finisher below an unranked car";
    ++ranked;
    EXPECT_GE(Seconds(row.time), last);
    last = Seconds(row.time);
    EXPECT_THAT(row.bonus, HasSubstr("+"));
  }
  EXPECT_GE(ranked, 4) << "the race ends at the fourth finisher";
  // Fatal, because mine is used as an index further down.
  ASSERT_GE(mine, 0) << "the player's row\n" << r.out;

  // Every car drove at least a whole lap (the AI drives the track; respawns are allowed).
  ASSERT_EQ(b.lapsDone.size(), 8u) << r.out;
  // Named as the player reads them: the player's own name on slot 1, never a scene name.
  EXPECT_EQ(b.gridDrivers.front(), "Tester") << r.out;
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("-player"))) << "a scene object's name";
  for (std::size_t slot = 0; slot < b.lapsDone.size(); ++slot)
    EXPECT_GE(b.lapsDone[slot], 1) << "slot " << slot << "\n" << r.out;

  // The reward of the player's place went into the profile.
  const PlaceReward reward =
      b.rows[static_cast<std::size_t>(mine)].ranked ? kRewards[mine] : PlaceReward{0, 0};
  // A fresh profile starts at 500 cred and 0 score. Third place makes mine 2, so the payout must
  // end at cred 550 and score 150.
  EXPECT_EQ(b.credBefore, 500);
  EXPECT_EQ(b.scoreBefore, 0);
  EXPECT_EQ(b.credAfter, 500 + reward.credits);
  EXPECT_EQ(b.scoreAfter, reward.points);
  EXPECT_EQ(ProfileInt("cred"), b.credAfter);
  EXPECT_EQ(ProfileInt("score"), b.scoreAfter);
  EXPECT_THAT(r.out, ::testing::ContainsRegex("simulated in .* wall clock"));
}

std::vector<TrackSeed> AllTracks() {
  // One race per track, seeds 1, 2 and 3 spread over them; the sweep of every seed on every
  // track is the batch's work, not the unit suite's.
  std::vector<TrackSeed> cases;
  for (int track = 0; track < 10; ++track)
    cases.push_back({track, 1 + track % 3});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Tracks, WholeRace, ::testing::ValuesIn(AllTracks()), [](const auto& info) {
  return "Track" + std::to_string(info.param.track) + "Seed" + std::to_string(info.param.seed);
});

int Contacts(const std::string& out) {
  const std::size_t at = out.find("car contacts: ");
  // 14 is the length of the text searched for; stoi then stops after the digits. A missing line
  // gives -1, which differs from a race with zero contacts.
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + 14));
}

class Avoidance : public RaceCli, public ::testing::WithParamInterface<int> {};

TEST_P(Avoidance, CarsTouchLessWithTheProbesOn) {
  const std::string track = std::to_string(GetParam());
  // Two races each way: in one race a single pair of cars leaning on each other through a bend
  // can double the count, so one race against one says little.
  int with = 0, without = 0;
  // The same seed is raced both ways, so the probes are the one setting that differs within a
  // pair.
  for (const char* seed : {"1", "2"}) {
    for (const bool avoid : {true, false}) {
      // The payout of the race before is in the file; with the file gone each race starts from the
      // same state.
      std::filesystem::remove(profile());
      std::vector<std::string> args = {"race", "--track", track, "--seed", seed};
      if (!avoid) args.push_back("--no-avoidance");
      const RunResult r = Gridline(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      const int contacts = Contacts(r.out);
      ASSERT_GE(contacts, 0) << r.out;
      (avoid ? with : without) += contacts;
    }
  }
  EXPECT_LT(with, without) << "contacts with avoidance " << with << ", without " << without;
}

std::vector<int> AvoidanceTracks() {
#if defined(__SANITIZE_ADDRESS__)
  // A track costs four races, so this is 8 instead of 40.
  return {0, 4};
#else
  return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
#endif
}

INSTANTIATE_TEST_SUITE_P(Tracks, Avoidance, ::testing::ValuesIn(AvoidanceTracks()),
                         [](const auto& info) { return "Track" + std::to_string(info.param); });

TEST_F(RaceCli, OneSeedGivesOneRaceAndAnotherSeedAnother) {
  const std::vector<std::string> race = {"race", "--track", "7", "--laps", "2", "--seed", "11"};
  const RunResult first = Gridline(race);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // The same profile as before the first race.
  std::filesystem::remove(profile());
  const RunResult second = Gridline(race);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The line about simulation speed depends on the wall clock and can differ between equal races,
  // so it is left out.
  EXPECT_EQ(testing::WithoutSpeedLine(first.out), testing::WithoutSpeedLine(second.out));

  std::filesystem::remove(profile());
  const RunResult other = Gridline({"race", "--track", "7", "--laps", "2", "--seed", "12"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  // Makes sure a real board was printed, so the difference below does not come from empty output.
  EXPECT_NE(ParseRace(other.out).rows.size(), 0u);
  EXPECT_NE(testing::WithoutSpeedLine(first.out), testing::WithoutSpeedLine(other.out));
}

TEST_F(RaceCli, QuietPrintsTheBoardAlone) {
  // One lap on a fresh profile. The score check at the end asks for 10, the eighth place's reward,
  // so the player must be ranked too.
  const RunResult r = Gridline({"race", "--track", "7", "--laps", "1", "--quiet"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Board b = ParseRace(r.out);
  EXPECT_EQ(b.rows.size(), 8u);
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("payout")));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("wall clock")));
  // The payout happened all the same.
  EXPECT_GE(ProfileInt("score"), 10);
}

TEST_F(RaceCli, ARaceThatCannotEndStopsAtMaxTimeAndPaysNothing) {
  // Twenty seconds are too few for four cars to finish, so the time limit ends the race.
  const RunResult r = Gridline({"race", "--track", "0", "--max-time", "20"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_THAT(r.err, HasSubstr("--max-time"));
  EXPECT_THAT(r.err, HasSubstr("fewer than four cars finished"));
  EXPECT_EQ(ProfileInt("cred"), 500);
  EXPECT_EQ(ProfileInt("score"), 0);
}

struct BadArgs {
  std::vector<std::string> args;
  std::string message;
};
void PrintTo(const BadArgs& c, std::ostream* os) {
  for (const std::string& a : c.args)
    *os << a << ' ';
}

class RaceBadArgs : public RaceCli, public ::testing::WithParamInterface<BadArgs> {};

// The check after the run passes with no profile or with a score of 0; && keeps ProfileInt from
// being called when there is no file.
TEST_P(RaceBadArgs, ExitTwoWithTheReason) {
  std::vector<std::string> args = {"race"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const RunResult r = Gridline(args);
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr(GetParam().message));
  // Nothing raced, nothing paid.
  EXPECT_FALSE(std::filesystem::exists(profile()) && ProfileInt("score") != 0);
}

// Some values lie just past an edge: the tracks raced above end at 9, so 10 is refused, as are 0
// laps and a time limit of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaceBadArgs,
    ::testing::Values(BadArgs{{"--track", "10"}, "--track"}, BadArgs{{"--track", "x"}, "--track"},
                      BadArgs{{"--laps", "0"}, "--laps"}, BadArgs{{"--car", "18"}, "--car 18"},
                      BadArgs{{"--car", "-1"}, "--car"}, BadArgs{{"--max-time", "0"}, "--max-time"},
                      BadArgs{{"--seed", "-3"}, "--seed"}, BadArgs{{"--turbo"}, "--turbo"}),
    [](const auto& info) {
      // Test names may hold letters, digits and underscores and must differ: --track 10 becomes
      // __track10, --car 18 __car18 and --car -1 __car_1.
      std::string name;
      for (const std::string& a : info.param.args) {
        for (char c : a)
          name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

TEST_F(RaceCli, AScriptedPlayerRacesTheAIToTheEnd) {
  const auto script = dir_.path() / "hold-nothing.txt";
  // A script line is a time and a zone; none from second 0 on leaves the car without input.
  testing::WriteBytes(script, "# the car drives itself; the player touches nothing\n0 none\n");
  const RunResult r =
      Gridline({"race", "--track", "7", "--laps", "2", "--player", "scripted:" + script.string(),
                "--no-avoidance", "--debug-overlays"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const Board b = ParseRace(r.out);
  ASSERT_EQ(b.rows.size(), 8u) << r.out;
  EXPECT_THAT(r.out, HasSubstr("car contacts: "));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("debug lines in the last frame: [1-9]"));

  // Same file, new contents. The bad zone is on the second line, which is why the message must say
  // :2:.
  testing::WriteBytes(script, "0 none\n3 sideways\n");
  const RunResult bad =
      Gridline({"race", "--track", "7", "--player", "scripted:" + script.string()});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_THAT(bad.err, HasSubstr("hold-nothing.txt:2: unknown zone \"sideways\""));
  const RunResult missing = Gridline({"race", "--player", "scripted:/no/such/file"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr("/no/such/file: cannot be read"));
  EXPECT_EQ(Gridline({"race", "--player", "keyboard"}).exitCode, 2);
}

TEST_F(RaceCli, TheRaceCanBeListenedToAndItsMenuPressed) {
  const auto wav = dir_.path() / "race.wav";
  const auto menu = dir_.path() / "menu.txt";
  // The second press at 30 s ends the pause begun at 20 s; the music press at 40 s comes while the
  // race runs again.
  testing::WriteBytes(menu, "20 press pause\n30 press pause\n40 press music\n");
  const RunResult r = Gridline({"race", "--track", "7", "--laps", "1", "--audio-out", wav.string(),
                                "--menu", menu.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string bytes = testing::ReadBytes(wav);
  // 44 bytes of header, then 44100 samples a second of 2 bytes each for 60 s: 5,292,044 bytes.
  ASSERT_GT(bytes.size(), 44u + 44100u * 2 * 60) << "a minute or more of 16-bit mono";
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // Bytes 4 to 7 hold the size, which depends on the length of the race, so they are passed over.
  EXPECT_EQ(bytes.substr(8, 4), "WAVE");
  EXPECT_NE(bytes.find_first_not_of('\0', 44), std::string::npos) << "not silent";
  // The music switch went off during the race and stayed off in the profile.
  EXPECT_EQ(ProfileInt("musicon"), 0);

  // The arguments are well formed and the writing fails, hence 1; a script that cannot be read
  // gives 2.
  const RunResult unwritable =
      Gridline({"race", "--laps", "1", "--audio-out", "/no/such/dir/race.wav"});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_THAT(unwritable.err, HasSubstr("/no/such/dir/race.wav"));

  // A driving zone in a menu script is refused, with a pointer to the option that does take zones.
  testing::WriteBytes(menu, "5 left\n");
  const RunResult zones = Gridline({"race", "--menu", menu.string()});
  EXPECT_EQ(zones.exitCode, 2);
  EXPECT_THAT(zones.err, HasSubstr("--player scripted:FILE"));
  testing::WriteBytes(menu, "5 press turbo\n");
  const RunResult button = Gridline({"race", "--menu", menu.string()});
  EXPECT_EQ(button.exitCode, 2);
  EXPECT_THAT(button.err, HasSubstr("menu.txt:1: press what?"));
}

TEST_F(RaceCli, HelpNamesEveryOption) {
  const RunResult r = Gridline({"race", "--help"});
  // Kept by hand: a new option has to be added here to be covered.
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option :
       {"--track", "--car", "--seed", "--laps", "--max-time", "--quiet", "--player",
        "--no-avoidance", "--debug-overlays", "--audio-out", "--menu"})
    EXPECT_THAT(r.out, HasSubstr(option));
}

}  // namespace
}  // namespace gridline
