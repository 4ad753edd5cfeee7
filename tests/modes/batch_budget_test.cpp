// Budgets of a baseline file against the hand-made report (batch_fixture.hpp): kept, broken,
// overridden per track, and the file's mistakes.
#include "modes/batch_budget.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modes/batch_fixture.hpp"
#include "modes/batch_report.hpp"

namespace gridline {
namespace {

using testing::HandMadeReport;

// Parses small baseline texts with ParseBatchBaseline and checks them against the report that
// HandMadeReport builds afresh on each call. Broken is the route for budget cases: it parses the
// text, hands the result to CheckBudgets and returns its messages, so a case is one text and the
// exact lines it must give. Mistakes in a text are looked for in the parse error instead, and a
// baseline that holds a stored report goes through CompareWithStored.
std::vector<std::string> Broken(const std::string& baseline) {
  const Result<BatchBaseline> parsed = ParseBatchBaseline(baseline, "base.json");
  EXPECT_TRUE(parsed) << parsed.error();
  // EXPECT_TRUE records a failure but carries on, so this return keeps the line below from reading
  // a baseline that is not there. The placeholder matches no expected list, not even an empty one.
  if (!parsed) return {"(unparsed)"};
  return CheckBudgets(HandMadeReport(), *parsed);
}

// Whole vectors are compared, so the order of messages counts too: track 3 comes before track 5,
// and failedRaces before idleTopFour although the text names them the other way round. An override
// replaces the whole bound: with a common max of 2.0 and a min of 0.5 on track 5, track 3 keeps
// its 1.5 and only track 5's 0 is reported.
TEST(BatchBudgetTest, KeptAndBrokenBudgets) {
  // Track 3: respawnsPerRace 1.5, carsFinishedPerRace 3, idleTopFour 0.5, failedRaces 1.
  // Track 5: respawnsPerRace 0, carsFinishedPerRace 0, failedRaces 0.
  struct Case {
    std::string baseline;
    std::vector<std::string> broken;
  };
  const std::vector<Case> cases = {
      {R"({})", {}},
      {R"({"budgets": {"respawnsPerRace": {"max": 1.5}}})", {}},  // on the bound is kept
      {R"({"budgets": {"respawnsPerRace": {"max": 1.0}}})",
       {"budget: track 3 respawnsPerRace 1.50 > 1.00"}},
      {R"({"budgets": {"carsFinishedPerRace": {"min": 2.5}}})",
       {"budget: track 5 carsFinishedPerRace 0.00 < 2.50"}},
      {R"({"budgets": {"carsFinishedPerRace": {"min": 2.5, "max": 2.9}}})",
       {"budget: track 3 carsFinishedPerRace 3.00 > 2.90",
        "budget: track 5 carsFinishedPerRace 0.00 < 2.50"}},
      {R"({"budgets": {"idleTopFour": {"max": 0}, "failedRaces": {"max": 0}}})",
       {"budget: track 3 failedRaces 1.00 > 0.00", "budget: track 3 idleTopFour 0.500 > 0.000"}},
      // A track's own budget replaces the common one for that figure, on that track alone.
      {R"({"budgets": {"respawnsPerRace": {"max": 1.0}},
           "tracks": {"3": {"respawnsPerRace": {"max": 2.0}}}})",
       {}},
      {R"({"budgets": {"respawnsPerRace": {"max": 2.0}},
           "tracks": {"5": {"respawnsPerRace": {"min": 0.5}}}})",
       {"budget: track 5 respawnsPerRace 0.00 < 0.50"}},
      // A track the batch did not race: its budgets check nothing.
      {R"({"tracks": {"9": {"respawnsPerRace": {"max": 0}}}})", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Broken(c.baseline), c.broken) << c.baseline;
}

// A message leads from the file name through the dotted path to the mistake, with "(file)" as the
// path when the top level itself is wrong. Unknown names in one object are reported together, and
// not in the order of the text: wallHits is written first but listed second.
TEST(BatchBudgetTest, MistakesInTheFileAreNamed) {
  struct Case {
    std::string baseline;
    // Only a part of the message: the case with a quoted "1" stops after the path and leaves the
    // rest of the wording open.
    std::string error;
  };
  const std::vector<Case> cases = {
      {R"({"budgets": {"respawnPerRace": {"max": 1}}})",
       "base.json: budgets.respawnPerRace: unknown figure name \"respawnPerRace\""},
      {R"({"budgets": {"wallHits": {"max": 1}, "respawns": {"max": 1}}})",
       "base.json: budgets: unknown figure names \"respawns\", \"wallHits\""},
      {R"({"tracks": {"2": {"finish": {"min": 1}}}})",
       "base.json: tracks.2.finish: unknown figure name \"finish\""},
      {R"({"tracks": {"12": {}}})", "base.json: tracks.12: not a track number (0 to 9)"},
      {R"({"tracks": {"two": {}}})", "base.json: tracks.two: not a track number (0 to 9)"},
      {R"({"budgets": {"respawnsPerRace": {"most": 1}}})",
       "base.json: budgets.respawnsPerRace.most: unknown field"},
      {R"({"budgets": {"respawnsPerRace": {}}})",
       "base.json: budgets.respawnsPerRace: neither min nor max"},
      {R"({"budgets": {"respawnsPerRace": {"min": 2, "max": 1}}})",
       "base.json: budgets.respawnsPerRace: min is above max"},
      {R"({"budgets": {"respawnsPerRace": {"max": "1"}}})",
       "base.json: budgets.respawnsPerRace.max:"},
      {R"({"budgets": {"respawnsPerRace": 1}})",
       "base.json: budgets.respawnsPerRace: must be an object"},
      {R"({"budget": {}})", "base.json: budget: unknown field"},
      {R"({"report": {"tracks": [{"track": 1, "figures": {"oops": 1}}]}})",
       "base.json: report.tracks[0].figures.oops: unknown figure name \"oops\""},
      {R"([1])", "base.json: (file): must be an object"},
      {R"({"budgets": )", "base.json: (file): not valid JSON"},
  };
  for (const Case& c : cases) {
    const Result<BatchBaseline> parsed = ParseBatchBaseline(c.baseline, "base.json");
    ASSERT_FALSE(parsed) << c.baseline;
    EXPECT_NE(parsed.error().find(c.error), std::string::npos)
        << c.baseline << "\ngave: " << parsed.error();
  }
}

TEST(BatchBudgetTest, AStoredReportIsComparedFigureByFigure) {
  const BatchReport report = HandMadeReport();
  // The report itself as the stored one: nothing changed.
  const std::string same = "{\"report\": " + BatchReportJson(report) + "}";
  // A baseline may hold a report and no budgets. CheckBudgets then has nothing to break, and the
  // comparison must stay silent even though the figures have been through text.
  const Result<BatchBaseline> parsed = ParseBatchBaseline(same, "base.json");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_TRUE(CompareWithStored(report, *parsed).empty());
  EXPECT_TRUE(CheckBudgets(report, *parsed).empty());

  // Only what both sides hold is compared. Track 3's finishRate is still 0.75 and gives no line,
  // track 8 is not in the new report, and track 5 and the figures left out here have no stored
  // value to differ from.
  const Result<BatchBaseline> older = ParseBatchBaseline(
      R"({"report": {"tracks": [{"track": 3, "figures": {"respawnsPerRace": 0.5,
          "finishRate": 0.75}}, {"track": 8, "figures": {"finishRate": 1}}]}})",
      "base.json");
  ASSERT_TRUE(older) << older.error();
  EXPECT_EQ(CompareWithStored(report, *older),
            std::vector<std::string>{"track 3: respawnsPerRace 1.50 (was 0.50)"});
}

}  // namespace
}  // namespace gridline
