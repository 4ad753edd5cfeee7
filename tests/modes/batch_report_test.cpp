// The report's figures from a few hand-made race results (batch_fixture.hpp), worked out by
// hand below.
#include "modes/batch_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/json_fields.hpp"
#include "modes/batch_fixture.hpp"

namespace gridline {
namespace {

using testing::HandMadeReport;

// Builds the same small report in each test and checks one side of it: which tracks appear, a
// track's figures, its opponents, its sectors, and the JSON and table texts. Tracks are ordered by
// number, so index 0 is track 3 with most of the data and index 1 is track 5, where no lap was
// completed. Track 7 has no results and does not appear. Track 3 has three Ai results, but the
// failed one goes to the failed list and leaves aiRaces at 2.
TEST(BatchReportTest, TracksWithResultsOnlyByNumber) {
  const BatchReport report = HandMadeReport();
  ASSERT_EQ(report.tracks.size(), 2u);
  EXPECT_EQ(report.tracks[0].track.number, 3);
  EXPECT_EQ(report.tracks[1].track.number, 5);
  EXPECT_EQ(report.tracks[0].aiRaces, 2);
  EXPECT_EQ(report.tracks[0].idleRaces, 2);
  ASSERT_EQ(report.failed.size(), 1u);
  EXPECT_EQ(report.failed[0].key.seed, 3u);
  EXPECT_EQ(report.failed[0].failure, "killed by signal 11 (Segmentation fault)");
}

// Spreads divide by n - 1: race times 300 and 400 lie 50 either side of 350, so the variance is
// 5000 / 1. The six finish times add up to 1350, a mean of 225, with squared deviations of 3750 /
// 5 = 750. The 13 laps add up to 1040, a mean of 80. Apart from the idle figures, only the Ai
// races count.
TEST(BatchReportTest, FiguresOfATrack) {
  const BatchReport report = HandMadeReport();
  const BatchTrackReport& t = report.tracks[0];
  struct Case {
    BatchFigure figure;
    double value;
  };
  // Two races with the player's car driving itself: 4 + 2 of 8 cars finished, 13 laps, 16
  // wall hits, 4 car contacts, respawns 0 and 3 (1 moved), the longest stuck 12 s.
  const Case cases[] = {
      {BatchFigure::FailedRaces, 1},
      {BatchFigure::RacesEnded, 0.5},
      {BatchFigure::FinishRate, 0.75},
      {BatchFigure::AllFinishRate, 0.5},
      {BatchFigure::CarsFinishedPerRace, 3},
      {BatchFigure::RaceTimeMean, 350},
      {BatchFigure::RaceTimeStd, std::sqrt(5000.0)},
      {BatchFigure::FinishTimeMean, 225},
      {BatchFigure::FinishTimeStd, std::sqrt(750.0)},
      {BatchFigure::LapTimeMean, 80},
      {BatchFigure::LapTimeStd, std::sqrt(3050.0 / 12)},
      {BatchFigure::RespawnsPerRace, 1.5},
      {BatchFigure::RespawnsMovedPerRace, 0.5},
      {BatchFigure::RacesWithoutRespawn, 0.5},
      {BatchFigure::LongestStuckSeconds, 12},
      {BatchFigure::RacesStuckOver10s, 0.5},
      {BatchFigure::WallHitsPerCarLap, 16.0 / 13},
      {BatchFigure::CarContactsPerCarLap, 4.0 / 13},
      // The player: 2nd, then unranked (counted as last of 4).
      {BatchFigure::AiPlayerMeanPlace, 3},
      {BatchFigure::AiPlayerTopFour, 0.5},
      // Idle: 3rd, then unranked.
      {BatchFigure::IdleMeanPlace, 3.5},
      {BatchFigure::IdleTopFour, 0.5},
      {BatchFigure::IdleLastOrUnranked, 0.5},
  };
  // Adding a figure without a case here stops the build. Only the number of entries is compared,
  // so list each figure once.
  static_assert(std::size(cases) == kBatchFigureCount, "every figure is checked");
  for (const Case& c : cases)
    EXPECT_NEAR(t.Figure(c.figure), c.value, 1e-9) << InfoOf(c.figure).name;
}

// Pebble starts twice in each of the two Ai races, which makes 4 starts; the idle races are not
// counted. Its unranked car has place 3 in the data but counts as 4th, so the mean is 13 / 4 =
// 3.25. The catalogue puts Pebble before Falcon although Falcon comes first in the races.
TEST(BatchReportTest, OpponentsByTemplateInCatalogueOrder) {
  const BatchReport report = HandMadeReport();
  const BatchTrackReport& t = report.tracks[0];
  // Grid slot 1 (the player's Hornet) is left out: it is tuned, the opponents handicapped.
  ASSERT_EQ(t.templates.size(), 2u);
  EXPECT_EQ(t.templates[0].name, "Pebble");
  EXPECT_EQ(t.templates[0].starts, 4);
  EXPECT_DOUBLE_EQ(t.templates[0].meanPlace, (3 + 4 + 2 + 4) / 4.0);  // unranked counts as 4th
  EXPECT_DOUBLE_EQ(t.templates[0].finishRate, 0.75);
  EXPECT_EQ(t.templates[1].name, "Falcon");
  EXPECT_EQ(t.templates[1].price, 2000);
  EXPECT_EQ(t.templates[1].starts, 2);
  EXPECT_DOUBLE_EQ(t.templates[1].meanPlace, 1);
  // A template the catalogue does not know comes after the known ones.
  const BatchTrackReport& five = report.tracks[1];
  ASSERT_EQ(five.templates.size(), 1u);
  EXPECT_EQ(five.templates[0].name, "Ghost");
}

// A lap has ten sectors, so a fraction of 0.52 falls in sector 6 and 0.15 in sector 2. A fraction
// of 1.0 would give an eleventh sector and is kept in the tenth.
TEST(BatchReportTest, SectorsAndWhereTroubleClusters) {
  const BatchReport report = HandMadeReport();
  const BatchTrackReport& t = report.tracks[0];
  struct Case {
    int sector, respawns, wallHits;
  };
  // Lap fraction 1.0 counts in the last sector; sector 6 and 2 have a respawn each, and 6 the
  // wall hit that breaks the tie.
  const Case cases[] = {{1, 0, 2}, {2, 1, 0}, {3, 0, 0}, {6, 1, 1}, {10, 0, 2}};
  for (const Case& c : cases) {
    // Sectors are numbered from 1 but stored from 0.
    const BatchSector& s = t.sectors[static_cast<std::size_t>(c.sector - 1)];
    EXPECT_EQ(s.number, c.sector);
    EXPECT_EQ(s.respawns, c.respawns) << c.sector;
    EXPECT_EQ(s.wallHits, c.wallHits) << c.sector;
  }
  // Respawns weigh before wall hits: sectors 1 and 10 have two hits each but no respawn, so they
  // lose to sector 6 with one of each.
  EXPECT_EQ(t.troubleSector, 6);
  EXPECT_DOUBLE_EQ(t.sectors[5].fromMetres, 500);
  EXPECT_DOUBLE_EQ(t.sectors[5].toMetres, 600);
  EXPECT_EQ(report.tracks[1].troubleSector, 0);  // no events there
}

// Without laps the three wall hits are divided by 1 instead of 0. Means over nothing are 0, so no
// NaN reaches the texts.
TEST(BatchReportTest, NoLapCompletedDividesByOne) {
  const BatchReport report = HandMadeReport();
  const BatchTrackReport& five = report.tracks[1];
  EXPECT_DOUBLE_EQ(five.Figure(BatchFigure::WallHitsPerCarLap), 3);
  EXPECT_DOUBLE_EQ(five.Figure(BatchFigure::LapTimeMean), 0);
  EXPECT_DOUBLE_EQ(five.Figure(BatchFigure::IdleMeanPlace), 0);  // no idle race there
}

TEST(BatchReportTest, JsonReadsBackWithEveryFigure) {
  const BatchReport report = HandMadeReport();
  const std::string json = BatchReportJson(report);
  // Two reports built separately from the same data must give identical text.
  EXPECT_EQ(json, BatchReportJson(HandMadeReport()));
  using content_detail::Fields;
  const content_detail::JsonDocument doc(json);
  Fields top = doc.Top();
  EXPECT_EQ(top.Integer("laps", 0, 99), 3);
  const auto tracks = top.Array("tracks", 2, 2);
  Fields three = tracks.Object(0);
  EXPECT_EQ(three.Integer("track", 0, 9), 3);
  // The quotes in the name have to be escaped on writing for this to read back.
  EXPECT_EQ(three.String("name"), "Three \"quoted\"");
  Fields figures = three.Object("figures");
  for (const BatchFigureInfo& info : kBatchFigures) {
    // Close rather than equal, since the figure has been through text.
    EXPECT_NEAR(figures.Number(info.name, -1e9f, 1e9f), report.tracks[0].Figure(info.figure), 1e-5)
        << info.name;
  }
  figures.Finish();
  EXPECT_EQ(three.Integer("troubleSector", 0, 10), 6);
  const auto failed = top.Array("failed", 1, 1);
  EXPECT_EQ(failed.Object(0).String("player"), "ai");
}

TEST(BatchReportTest, FigureTextIsShortAndStable) {
  struct Case {
    double value;
    const char* text;
  };
  // Values that round to zero lose their minus sign, and NaN becomes 0 because JSON has no way to
  // write it.
  const Case cases[] = {
      {0, "0"},     {3, "3"},           {0.25, "0.25"}, {-0.0, "0"}, {1.0 / 3, "0.333333"},
      {-1e-9, "0"}, {1234.5, "1234.5"}, {NAN, "0"}};
  for (const Case& c : cases)
    EXPECT_EQ(FigureText(c.value), c.text) << c.value;
}

TEST(BatchReportTest, TableNamesTracksFiguresAndFailures) {
  const std::string table = BatchReportTable(HandMadeReport());
  // Looks for parts only, so the layout may change. The quotes in the track's name appear as they
  // are here, unlike in the JSON.
  for (const char* part : {"track 3 (Three \"quoted\"), 1000 m a lap", "respawnsPerRace", "1.50",
                           "most trouble: sector 6, 500 to 600 m (1 respawns, 1 wall hits)",
                           "failed: track 3 seed 3 (ai player): killed by signal 11", "Falcon"}) {
    EXPECT_NE(table.find(part), std::string::npos) << part << "\n" << table;
  }
}

}  // namespace
}  // namespace gridline
