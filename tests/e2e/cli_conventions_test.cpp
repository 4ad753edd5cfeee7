// What users of git-style tools expect of the real binary: help without a command, unknown
// commands named with the closest one, global options on either side of the command, numbers
// checked as typed, one error style and the exit-code table; and stored values another program
// left in the profile that a race must not trust.

#include <filesystem>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::RunResult;
using testing::TempDir;

// Each test starts the real binary as a child process and judges it by exit code, stdout and
// stderr. Profile() names a database in the test's own temp folder, and Store() writes to it
// before a run, so a bad value gets in without passing the program's argument checks. Nothing adds
// the profile by itself: a test that needs it passes --profile. State passes from one run to the
// next only through that file, so the order of calls inside a test matters. The parametrised
// CliMistakes suite reuses the same helpers for one table of wrong command lines.
class CliConventions : public ::testing::Test {
 protected:
  // XDG_DATA_HOME points into the temp dir so nothing reaches the real profile.
  RunResult Gridline(std::vector<std::string> args) const {
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path(),
                              {"XDG_DATA_HOME=" + (dir_.path() / "xdg").string()});
  }
  std::string Profile() const { return (dir_.path() / "profile.db").string(); }
  // Values the command line would refuse, as another program could leave them.
  void Store(const std::string& key, PrefsValue value) const {
    Log log;
    Result<PrefsStore> opened = PrefsStore::Open(Profile(), log);
    // ASSERT_TRUE ends only this function, which must therefore return void; the failure is
    // recorded, but the calling test goes on.
    ASSERT_TRUE(opened) << opened.error();
    opened->Set(key, std::move(value));
    // The child process reads the file and not this object, so the value has to be saved before
    // the next run.
    ASSERT_TRUE(opened->Save());
  }

  TempDir dir_{"gridline-conventions"};
};

TEST_F(CliConventions, NoCommandPrintsTheHelpWithTheExitCodes) {
  // The list's element type is deduced from the first entry, which is why that one is spelled out;
  // the bare braces after it convert to it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--help"}, {"help"}}) {
    const RunResult r = Gridline(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("Usage: gridline"));
    EXPECT_THAT(r.out, HasSubstr("Exit codes:"));
    EXPECT_THAT(r.out, HasSubstr("3  the race could not end"));
  }
  const RunResult race = Gridline({"help", "race"});
  EXPECT_EQ(race.exitCode, 0) << race.err;
  EXPECT_THAT(race.out, HasSubstr("Usage: gridline race"));
  EXPECT_THAT(race.out, HasSubstr("--max-time"));
  // A command path of two words checks that help descends to the nested command and does not stop
  // at `profile`.
  const RunResult nested = Gridline({"help", "profile", "set"});
  EXPECT_EQ(nested.exitCode, 0) << nested.err;
  EXPECT_THAT(nested.out, HasSubstr("Usage: gridline profile set"));
}

struct Mistake {
  std::vector<std::string> args;
  std::string message;  // the whole first line of stderr
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Mistake; without it a failing case would be printed as raw bytes.
void PrintTo(const Mistake& m, std::ostream* os) {
  for (const std::string& a : m.args)
    *os << a << ' ';
}

// WithParamInterface only adds GetParam(); TestWithParam would bring in a second ::testing::Test
// base beside the one from CliConventions.
class CliMistakes : public CliConventions, public ::testing::WithParamInterface<Mistake> {};

// Wrong use exits 2 with one line in the shared style, and races nothing.
TEST_P(CliMistakes, ExitTwoWithOneLineInTheSharedStyle) {
  std::vector<std::string> args = GetParam().args;
  // The profile path is given so that a mistake that did run a command would leave a file here,
  // which the last check would find.
  args.insert(args.begin(), {"--profile", Profile()});
  const RunResult r = Gridline(args);
  EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
  // With no newline, find gives npos and substr returns the whole text. Lines after the first are
  // not compared.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')), GetParam().message) << r.err;
  EXPECT_FALSE(fs::exists(Profile())) << "a mistake must not touch the profile";
}

// Numeric cases sit on the edge of each range: cars run 0 to 17, so -1 and 18 fail, and
// 18446744073709551616 is 2^64, one more than 64 bits hold. Seed -3 must be refused, not wrapped
// to a huge unsigned number. A NaN makes every ordered comparison false, so a check written as
// "below 1 or above 86400" would let it in. Nine cars pass the general 4 to 64 check but not the 8
// slots of track 2. The last case expects the escape byte spelled out as printable text.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliMistakes,
    ::testing::Values(
        Mistake{{"racee"}, "gridline: unknown command 'racee' (did you mean 'race'?)"},
        Mistake{{"frobnicate"}, "gridline: unknown command 'frobnicate'"},
        Mistake{{"profile", "shw"},
                "gridline profile: unknown command 'shw' (did you mean 'show'?)"},
        Mistake{{"help", "rcae"}, "gridline: unknown command 'rcae' (did you mean 'race'?)"},
        Mistake{{"race", "--car", "-1"}, "gridline race: --car -1: must be 0 to 17"},
        Mistake{{"race", "--car", "18"}, "gridline race: --car 18: must be 0 to 17"},
        Mistake{{"race", "--car", "two"}, "gridline race: --car: \"two\" is not a number"},
        Mistake{{"race", "--seed", "18446744073709551616"},
                "gridline race: --seed: must be 0 to 18446744073709551615"},
        Mistake{{"race", "--seed", "-3"},
                "gridline race: --seed: must be 0 to 18446744073709551615"},
        Mistake{{"race", "--seed", "0x10"}, "gridline race: --seed: \"0x10\" is not a number"},
        Mistake{{"race", "--laps", "2x"}, "gridline race: --laps: \"2x\" is not a number"},
        Mistake{{"race", "--track", "10"}, "gridline race: --track: must be 0 to 9"},
        Mistake{{"race", "--cars", "3"}, "gridline race: --cars: must be 4 to 64"},
        Mistake{{"race", "--track", "2", "--cars", "9"},
                "gridline race: --cars 9: track 2 has 8 grid slots"},
        Mistake{{"race", "--max-time", "nan"}, "gridline race: --max-time: must be 1 to 86400"},
        Mistake{{"race", "--max-time", "inf"}, "gridline race: --max-time: must be 1 to 86400"},
        Mistake{{"race", "--max-time", "-inf"}, "gridline race: --max-time: must be 1 to 86400"},
        Mistake{{"race", "--turbo"}, "gridline race: unknown option '--turbo'"},
        Mistake{{"race", "fast"}, "gridline race: unexpected argument 'fast'"},
        Mistake{{"race\x1b[2J"}, "gridline: unknown command 'race\\x1b[2J'"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(CliConventions, GlobalOptionsWorkAfterTheCommandToo) {
  // Before the command, after it, and after a nested one; the last one given counts.
  ASSERT_EQ(Gridline({"profile", "set", "--profile", Profile(), "cred", "700"}).exitCode, 0);
  const RunResult before = Gridline({"--profile", Profile(), "profile", "get", "cred"});
  EXPECT_EQ(before.out, "700\n") << before.err;
  // The first path cannot hold the 700 stored above, so reading 700 shows that the later --profile
  // replaced the earlier one.
  const RunResult twice = Gridline(
      {"--profile", "/nonexistent/elsewhere.db", "profile", "get", "cred", "--profile", Profile()});
  EXPECT_EQ(twice.out, "700\n") << twice.err;
  const RunResult race =
      Gridline({"race", "--track", "7", "--laps", "1", "--quiet", "--profile", Profile()});
  ASSERT_EQ(race.exitCode, 0) << race.err;
  // Every place pays points, so the race paid into the profile named after the command.
  EXPECT_NE(Gridline({"profile", "get", "score", "--profile", Profile()}).out, "0\n");
}

TEST_F(CliConventions, AStoredCarIndexOutsideTheCatalogueRacesTheFirstCar) {
  // Values on both sides of 0 to 17, up to the largest int, so that neither a negative index nor a
  // huge one reaches the catalogue. The profile is kept between turns; Store() overwrites only the
  // index.
  for (int index : {-1, -3, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(index);
    Store("index", index);
    const RunResult r =
        Gridline({"--profile", Profile(), "race", "--track", "7", "--laps", "1", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_THAT(r.err, HasSubstr("\"index\" holds " + std::to_string(index)));
    // The user typed no --car, so the message has to blame the stored key and not an option.
    EXPECT_THAT(r.err, Not(HasSubstr("--car")));
    EXPECT_THAT(r.out, HasSubstr("Hornet")) << "car 0 raced";
  }
  // And the command line does not store such an index in the first place.
  const RunResult set = Gridline({"--profile", Profile(), "profile", "set", "index", "18"});
  EXPECT_EQ(set.exitCode, 2);
  EXPECT_THAT(set.err, HasSubstr("index 18: must be 0 to 17"));
}

TEST_F(CliConventions, NonFiniteStoredTuningRacesAsTheCarsOwn) {
  const std::vector<std::string> race = {"--profile", Profile(), "race", "--track",
                                         "7",         "--laps",  "1",    "--quiet"};
  const RunResult plain = Gridline(race);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  // The plain race paid into this profile. Removing it lets the second race start from the same
  // state, so the stored tuning is the only difference.
  fs::remove(Profile());
  Store("car_0_aspeed", std::numeric_limits<float>::infinity());
  Store("car_0_aaccel", std::numeric_limits<float>::quiet_NaN());
  Store("car_0_cabs", -std::numeric_limits<float>::infinity());
  const RunResult stored = Gridline(race);
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  // The whole output is compared, so any effect of the tuning on the race would show. Only stdout
  // counts, which leaves stderr free for notes about the stored values.
  EXPECT_EQ(stored.out, plain.out);
}

TEST_F(CliConventions, TheBoardLinesUpAnyNameAndPrintsItEscaped) {
  // Bytes, characters and terminal columns differ here: the first name takes 15 bytes for five
  // characters of two columns each, so padding by bytes or by characters would shift the times.
  const std::string names[] = {
      "\xe6\x9d\xb1\xe4\xba\xac\xe3\x82\xbf\xe3\x83\xaf\xe3\x83\xbc",  // five wide
      "Zo\xc3\xab \xf0\x9f\x9a\x97",                                   // an accent, an emoji
      "\x1b]0;owned\x07Eve\x1b[2J"};
  // The space before the digits belongs to the match, so a timed row's position is that of the
  // space, not of the first digit.
  const std::regex time(R"( \d\d:\d\d:\d\d |UNRANKED)");
  for (const std::string& name : names) {
    // Escaped here too, so that a failure does not send the name's control bytes to the tester's
    // terminal.
    SCOPED_TRACE(EscapeForTerminal(name));
    fs::remove(Profile());
    Store("myName", name);
    const RunResult r =
        Gridline({"--profile", Profile(), "race", "--track", "7", "--laps", "1", "--quiet"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << "raw control bytes";
    // Every row's time starts in the same terminal column.
    int rows = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), time), end; it != end; ++it) {
      // On the first line rfind finds no newline and returns npos; adding 1 wraps it to 0, the
      // start of the text.
      const std::size_t lineStart = r.out.rfind('\n', it->position()) + 1;
      EXPECT_EQ(DisplayWidth(r.out.substr(lineStart, it->position() - lineStart)), 34) << r.out;
      ++rows;
    }
    // Without this count a board on which the pattern matched nothing would pass, since the loop
    // would never run.
    EXPECT_EQ(rows, 8) << r.out;
  }
}

TEST_F(CliConventions, TrackCheckFailsOnAnyErrorAndMapsToStandardOutput) {
  const RunResult check = Gridline({"track", "check", "3"});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_THAT(check.out, HasSubstr("8 cars on the grid slots"));
  EXPECT_THAT(check.err, Not(HasSubstr("error"))) << "an error and then ok";

  const RunResult map = Gridline({"track", "map", "3", "-o", "-"});
  ASSERT_EQ(map.exitCode, 0) << map.err;
  // Together with the check of the ending, this shows that stdout carries the map document alone,
  // with no other text before or after it.
  EXPECT_TRUE(map.out.starts_with("<?xml")) << map.out.substr(0, 80);
  EXPECT_THAT(map.out, HasSubstr("id=\"legend\""));
  EXPECT_THAT(map.out, HasSubstr("id=\"direction\""));
  EXPECT_TRUE(map.out.ends_with("</svg>\n"));
}

TEST_F(CliConventions, AnUnwritableAudioPathFailsBeforeTheRace) {
  // Two ways a path cannot be written: its folder does not exist, or it is itself a folder.
  for (const std::string& path : {std::string("/no/such/dir/race.wav"), dir_.path().string()}) {
    const RunResult r =
        Gridline({"--profile", Profile(), "race", "--track", "7", "--audio-out", path});
    // A path that cannot be opened exits 1; 2 is kept for a command line that is wrong in itself.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr("gridline race: --audio-out " + path));
    EXPECT_FALSE(fs::exists(Profile())) << "no race was run";
  }
}

}  // namespace
}  // namespace gridline
