// The batch's plots are well-formed SVG that draw every lap, respawn and wall hit they are
// given (up to their caps), whatever the names hold.
#include "modes/batch_plots.hpp"

#include <gtest/gtest.h>

#include "../content/shipped_content.hpp"
#include "content/track.hpp"
#include "modes/batch_fixture.hpp"
#include "support/xml_check.hpp"

namespace gridline {
namespace {

using testing::Car;
using testing::CheckXml;
using testing::Race;
using testing::XmlCheck;

TallyEvent At(TallyEvent::Kind kind, Vec3 where) {
  TallyEvent e;
  e.kind = kind;
  e.position = where;
  e.lapFraction = 0.5f;
  return e;
}

struct Fixture {
  // A copy of a shipped track whose name holds markup and a control character.
  Track odd = testing::ShippedContent()->tracks[4]->track;
  std::vector<BatchPlotTrack> tracks;
  std::vector<BatchRaceResult> results;
  std::vector<BatchCarInfo> cars = {
      {"Pebble", 0}, {"Sparrow", 600}, {"Viper", 3000}, {"Tempest", 6000}};

  Fixture() {
    odd.spec.name = "Bends <&> \"quotes\" \x01";
    tracks = {{0, &testing::ShippedContent()->tracks[0]->track}, {4, &odd}};
    using K = TallyEvent::Kind;
    const Vec3 p = odd.layout.centre[0].position;
    // Track 0: 3 opponent laps and the player's 2 (not drawn); 2 respawns, 1 wall hit.
    results.push_back(Race(0, 1, BatchPlayer::Ai, true, 300,
                           {Car("Pebble", 1, true, 200, {0, 0, 0, 0, 0, {60, 61}}),
                            Car("Viper", 2, true, 210, {0, 0, 0, 0, 0, {62, 63}}),
                            Car("Ghost", 3, true, 220, {0, 0, 0, 0, 0, {64}})},
                           {At(K::Respawn, p), At(K::Respawn, p), At(K::WallHit, p)}));
    // The idle player's race: none of it is drawn.
    results.push_back(Race(0, 1, BatchPlayer::Idle, true, 300,
                           {Car("Pebble", 1, true, 200, {0, 0, 0, 0, 0, {70}}),
                            Car("Viper", 2, true, 210, {0, 0, 0, 0, 0, {71}})},
                           {At(K::Respawn, p), At(K::WallHit, p)}));
    // Track 4: 1 opponent lap, 1 respawn, 2 wall hits; a failed race beside it.
    results.push_back(Race(4, 2, BatchPlayer::Ai, true, 300,
                           {Car("Tempest", 1, true, 200, {0, 0, 0, 0, 0, {}}),
                            Car("Sparrow", 2, true, 210, {0, 0, 0, 0, 0, {90}})},
                           {At(K::WallHit, p), At(K::Respawn, p), At(K::WallHit, p)}));
    BatchRaceResult failed;
    failed.key = {4, 3, BatchPlayer::Ai};
    failed.ok = false;
    results.push_back(failed);
  }
};

TEST(BatchPlotsTest, LapTimesAreWellFormedAndDrawEveryOpponentLap) {
  Fixture f;
  const std::string svg = LapTimesSvg(f.results, f.tracks, f.cars);
  const XmlCheck xml = CheckXml(svg);
  ASSERT_EQ(xml.error, "") << svg;
  EXPECT_EQ(xml.root, "svg");
  EXPECT_EQ(xml.elements.at("circle.laps"), 4);
  // One strip per price class that raced: on track 0 the Viper's (3000) and the Ghost's (not
  // in the catalogue), on track 4 the Sparrow's (600). The player's Pebble is not drawn, so
  // the free class is not in the legend either.
  EXPECT_EQ(xml.elements.at("rect.box"), 3);
  EXPECT_EQ(xml.elements.at("line.median"), 3);
  for (const char* label :
       {">600 credits<", ">3000 credits<", "not in the catalogue", "lap time (s)"})
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  for (const char* label : {">free<", ">6000 credits<"})
    EXPECT_EQ(svg.find(label), std::string::npos) << label;
  EXPECT_NE(svg.find("Bends &lt;&amp;&gt;"), std::string::npos);
}

TEST(BatchPlotsTest, RespawnsAreWellFormedWithADotPerEvent) {
  Fixture f;
  const std::string svg = RespawnsSvg(f.results, f.tracks);
  const XmlCheck xml = CheckXml(svg);
  ASSERT_EQ(xml.error, "") << svg.substr(0, 2000);
  EXPECT_EQ(xml.root, "svg");
  EXPECT_EQ(xml.elements.at("circle.respawns"), 3);
  EXPECT_EQ(xml.elements.at("circle.wall-hits"), 3);
  // The root and one view per track, each with the track map's outline.
  EXPECT_EQ(xml.elements.at("svg"), 3);
  for (const char* part : {"id=\"track0-road\"", "id=\"track4-road\"",
                           "2 respawns, 1 wall hit in 1 race", "Track 4: Bends &lt;&amp;&gt;"})
    EXPECT_NE(svg.find(part), std::string::npos) << part;
}

TEST(BatchPlotsTest, ManyMarksAreSampledToACap) {
  Fixture f;
  BatchRaceResult& race = f.results[0];
  const Vec3 p = f.odd.layout.centre[0].position;
  for (int i = 0; i < 20000; ++i)
    race.events.push_back(At(TallyEvent::Kind::WallHit, p));
  for (int i = 0; i < 3000; ++i)
    race.cars[1].tally.laps.push_back(60 + static_cast<float>(i % 50));
  const XmlCheck respawns = CheckXml(RespawnsSvg(f.results, f.tracks));
  ASSERT_EQ(respawns.error, "");
  EXPECT_LE(respawns.elements.at("circle.wall-hits"), 1500 + 2);
  EXPECT_GE(respawns.elements.at("circle.wall-hits"), 1000);
  const XmlCheck laps = CheckXml(LapTimesSvg(f.results, f.tracks, f.cars));
  ASSERT_EQ(laps.error, "");
  EXPECT_LE(laps.elements.at("circle.laps"), 3 * 400);
}

TEST(BatchPlotsTest, NoRacesStillMakeADocument) {
  Fixture f;
  for (const std::string& svg : {LapTimesSvg({}, f.tracks, f.cars), RespawnsSvg({}, f.tracks),
                                 LapTimesSvg({}, {}, {}), RespawnsSvg({}, {})}) {
    EXPECT_EQ(CheckXml(svg).error, "");
  }
}

}  // namespace
}  // namespace gridline
