// `gridline batch` through the real binary: the CI batch keeps the budgets kept in the repo
// (tests/batch/baseline.json), the report is the same whatever --jobs is, a broken budget is
// named with its own exit code, and mistakes are refused before any race runs.

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/json_fields.hpp"
#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/xml_check.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using testing::RunResult;
using testing::TempDir;

// The exit code of a batch that raced but broke a budget. The tests below keep it apart from 2,
// for refused arguments or baselines, and 1, for output places that cannot be used.
constexpr int kExitBudget = 4;

class BatchCli : public ::testing::Test {
 protected:
  RunResult Gridline(std::vector<std::string> args) const {
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }
  std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
  // Returns the full path of the file it wrote, so the result can go straight into an argument
  // list.
  std::string Write(const std::string& name, const std::string& text) const {
    testing::WriteBytes(dir_.path() / name, text);
    return Path(name);
  }

  // GoogleTest builds a new fixture for each test, so reports, profiles and baselines written by
  // one test are not found by the next.
  TempDir dir_{"gridline-batch"};
};

// The batch CI runs: every track, two seeds, two workers, against the repo's baseline. Under
// the sanitizers a race runs several times slower: two tracks, one seed there, which is a
// check of the batch's machinery, so its baseline bounds only that races run and end.
TEST_F(BatchCli, TheCiBatchKeepsTheRepoBaseline) {
#if defined(__SANITIZE_ADDRESS__)
  // trackCount has to agree with the list in tracks: "0,5" names two tracks, while "0-9" in the
  // other branch is a range of ten. It is used below as both the lower and the upper bound on the
  // report's entries, so changing one without the other fails the test.
  const std::string tracks = "0,5", seeds = "1";
  const std::size_t trackCount = 2;
  const char* baselineFile = "/tests/batch/baseline-sanitizers.json";
#else
  const std::string tracks = "0-9", seeds = "1-2";
  const std::size_t trackCount = 10;
  const char* baselineFile = "/tests/batch/baseline.json";
#endif
  const std::string baseline = std::string(GRIDLINE_SOURCE_DIR) + baselineFile;
  const auto start = std::chrono::steady_clock::now();
  const RunResult run =
      Gridline({"batch", "--tracks", tracks, "--seeds", seeds, "--jobs", "2", "--baseline",
                baseline, "--out", Path("report.json"), "--plots", Path("plots")});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The time is only printed, never checked, so a slow machine cannot fail the test here.
  std::printf("the CI batch took %.1f s\n", seconds);
  // An assertion that stops the test, since everything after it reads files this run had to write.
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_THAT(run.err, HasSubstr("every budget of " + baseline + " kept"));
  EXPECT_THAT(run.out, HasSubstr("track 0 ("));
  EXPECT_THAT(run.out, HasSubstr("most trouble:"));

  // The JSON reads back, one entry per track with every figure.
  const std::string json = testing::ReadBytes(Path("report.json"));
  const content_detail::JsonDocument doc(json);
  content_detail::Fields top = doc.Top();
  const auto list = top.Array("tracks", trackCount, trackCount);
  for (std::size_t i = 0; i < list.size(); ++i) {
    content_detail::Fields figures = list.Object(i).Object("figures");
    EXPECT_EQ(figures.Number("failedRaces", 0, 0), 0);
    EXPECT_GT(figures.Number("carsFinishedPerRace", 0, 8), 0);
  }
  EXPECT_EQ(top.Array("failed", 0, 0).size(), 0u);

  // Only well-formed XML and the root element are checked; what the plots draw is not.
  for (const char* svg : {"laps.svg", "respawns.svg"}) {
    const testing::XmlCheck xml = testing::CheckXml(testing::ReadBytes(Path("plots/") + svg));
    EXPECT_EQ(xml.error, "") << svg;
    EXPECT_EQ(xml.root, "svg") << svg;
  }
}

TEST_F(BatchCli, TheReportIsTheSameWhateverTheJobs) {
  // Under the sanitizers a race runs several times slower: one track there.
#if defined(__SANITIZE_ADDRESS__)
  const std::string tracks = "7";
  // The totals count two races for each pair of track and seed: one track with seeds 1 and 2 gives
  // 4, and two tracks give 8. Changing the tracks or seeds means changing the total too.
  const std::string total = "4";
#else
  const std::string tracks = "6,7";
  const std::string total = "8";
#endif
  // The arguments both runs share, so that they differ only in the worker count and the report's
  // path.
  const std::vector<std::string> batch = {"batch", "--tracks", tracks, "--seeds",
                                          "1-2",   "--laps",   "1"};
  std::vector<std::string> one = batch, four = batch;
  one.insert(one.end(), {"--jobs", "1", "--out", Path("one.json")});
  four.insert(four.end(), {"--jobs", "4", "--out", Path("four.json")});
  const RunResult a = Gridline(one);
  const RunResult b = Gridline(four);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  // Standard output is compared whole, so it must mention neither the worker count nor the
  // report's path, which differ between the runs. Standard error carries an ETA and is only
  // searched for fragments.
  EXPECT_EQ(a.out, b.out);
  const std::string json = testing::ReadBytes(Path("one.json"));
  // Without this, two empty reports would compare equal and pass.
  EXPECT_FALSE(json.empty());
  EXPECT_EQ(json, testing::ReadBytes(Path("four.json")));
  // Not a terminal: plain progress lines, then the summary.
  EXPECT_THAT(a.err, HasSubstr("batch: 2 of " + total + " races, ETA"));
  EXPECT_THAT(a.err, HasSubstr("batch: " + total + " races in"));
}

// A batch race is the race `gridline race` runs with car 0 on a fresh profile.
TEST_F(BatchCli, ABatchRaceIsTheRaceCommandsRace) {
  // One track and one seed, so that raceTimeMean can be set against the time of a single race.
  const RunResult batch =
      Gridline({"batch", "--tracks", "7", "--seeds", "3", "--laps", "1", "--out", Path("r.json")});
  ASSERT_EQ(batch.exitCode, 0) << batch.err;
  const RunResult race = Gridline({"--profile", Path("fresh.db"), "race", "--track", "7", "--seed",
                                   "3", "--laps", "1", "--car", "0"});
  ASSERT_EQ(race.exitCode, 0) << race.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(race.out, m, std::regex(R"(race: (\d+\.\d) s simulated)")))
      << race.out;
  const content_detail::JsonDocument doc(testing::ReadBytes(Path("r.json")));
  content_detail::Fields figures = doc.Top().Array("tracks", 1, 1).Object(0).Object("figures");
  char seconds[32];
  // The race command prints its time with one decimal, so the mean is formatted the same way and
  // compared as text: 83.46 would become "83.5".
  std::snprintf(seconds, sizeof seconds, "%.1f",
                static_cast<double>(figures.Number("raceTimeMean", 0, 1e6f)));
  EXPECT_EQ(seconds, m.str(1));
}

TEST_F(BatchCli, ABrokenBudgetIsNamedWithItsOwnExitCode) {
  // Both limits are meant to break. A count of respawns is never below zero, so a maximum of -1
  // fails on any result. The general finishRate minimum of 0 would pass; only track 7's own
  // minimum of 1.5 can give the " < 1.500" message, which shows that per-track budgets are
  // applied.
  const std::string baseline = Write("base.json", R"({
    "budgets": {"respawnsPerRace": {"max": -1}, "finishRate": {"min": 0}},
    "tracks": {"7": {"finishRate": {"min": 1.5}}}
  })");
  const RunResult run =
      Gridline({"batch", "--tracks", "7", "--seeds", "1", "--laps", "1", "--baseline", baseline});
  EXPECT_EQ(run.exitCode, kExitBudget) << run.err;
  EXPECT_THAT(run.err, HasSubstr("gridline batch: budget: track 7 respawnsPerRace "));
  EXPECT_THAT(run.err, HasSubstr(" > -1.00"));
  EXPECT_THAT(run.err, HasSubstr("gridline batch: budget: track 7 finishRate "));
  EXPECT_THAT(run.err, HasSubstr(" < 1.500"));
  // The report is printed all the same.
  EXPECT_THAT(run.out, HasSubstr("track 7 ("));
}

TEST_F(BatchCli, MistakesAreRefusedBeforeAnyRace) {
  struct Mistake {
    std::vector<std::string> args;
    int exitCode;
    std::string error;
  };
  // Two unknown names, so that the message has to list both rather than stop at the first.
  const std::string unknown =
      Write("unknown.json", R"({"budgets": {"respawns": {"max": 1}, "wallHit": {"max": 1}}})");
  // A plain file standing where --plots needs a folder.
  Write("taken", "a file, not a folder");
  // Several rows sit just past a limit: "1-10001" is 10001 numbers, one over the 10000 allowed,
  // and track 10 follows the last track, 9. The "nan" row matters because NaN compares false with
  // both ends of a range, so a check written as "below 1 or above 86400" would let it through.
  const std::vector<Mistake> mistakes = {
      {{"--tracks", "10"}, 2, "gridline batch: --tracks \"10\": must be 0 to 9"},
      {{"--tracks", "3-1"}, 2, "gridline batch: --tracks \"3-1\": the range runs backwards"},
      {{"--tracks", "1,,2"}, 2, "an empty part between commas"},
      {{"--seeds", "x"}, 2, "gridline batch: --seeds \"x\": \"x\" is not a number"},
      {{"--seeds", "1-10001"}, 2, "gridline batch: --seeds \"1-10001\": more than 10000 numbers"},
      {{"--jobs", "0"}, 2, "gridline batch: --jobs: must be 1 to 256"},
      {{"--laps", "0"}, 2, "gridline batch: --laps: must be 1 to 99"},
      {{"--max-time", "nan"}, 2, "gridline batch: --max-time: must be 1 to 86400"},
      {{"--baseline", unknown},
       2,
       "unknown.json: budgets: unknown figure names \"respawns\", \"wallHit\""},
      {{"--baseline", Path("none.json")}, 2, "none.json: (file):"},
      {{"--plots", Path("taken")}, 1, "--plots " + Path("taken") + ": cannot make this folder"},
      {{"--out", dir_.path().string()}, 1, "is a directory"},
  };
  for (const Mistake& m : mistakes) {
    // A valid command to which each row adds its mistake. A row may repeat an option, as in
    // --tracks 0 followed by --tracks 10, and its expected message then depends on the later value
    // being read.
    std::vector<std::string> args = {"batch", "--tracks", "0", "--seeds", "1"};
    args.insert(args.end(), m.args.begin(), m.args.end());
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = Gridline(args);
    EXPECT_EQ(run.exitCode, m.exitCode) << m.error << "\n" << run.err;
    EXPECT_THAT(run.err, HasSubstr(m.error));
    // "races in" belongs to the summary that a finished batch prints, as the --jobs test checks.
    EXPECT_THAT(run.err, Not(HasSubstr("races in")));  // no race ran
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 30);
  }
}

TEST_F(BatchCli, HelpListsTheFigures) {
  const RunResult run = Gridline({"help", "batch"});
  ASSERT_EQ(run.exitCode, 0);
  // The last entry ties the help's exit code list to kExitBudget; its two spaces are matched
  // literally, so realigning that list breaks the test.
  for (const char* part : {"--tracks", "--seeds", "--jobs", "--baseline", "--plots",
                           "respawnsPerRace", "idleLastOrUnranked", "4  gridline batch"})
    EXPECT_THAT(run.out, HasSubstr(part));
}

}  // namespace
}  // namespace gridline
