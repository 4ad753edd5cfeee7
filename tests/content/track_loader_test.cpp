// The shipped tracks and the checks on a track file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/content_files.hpp"
#include "content/game_scenes.hpp"
#include "content/track_loader.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Feeds track files to the parser as text and checks what comes out. Small builders put together
// one valid round track, and Edit swaps a piece of it, so a failing parse can be traced to that
// piece. Good input is checked through the resulting layout, bad input through the error message,
// which has to name the file, the field and the reason. kSource is only the name given to the
// parser for those messages, as the text is passed in beside it. The last tests read from disk.
constexpr const char* kSource = "content/tracks/track3.json";

// Writes control points round a ring centred on the origin, starting at the +z tip and turning
// towards +x. squashZ scales the z axis: radius 60 with 3 gives an ellipse 120 m by 360 m whose
// tips have a radius of 60 * 60 / 180 = 20 m. std::to_string prints six decimals, and some edits
// below search for such text as 120.000000.
std::string Points(int count, float radius, float squashZ = 1) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    text += (i ? ",\n    " : "") + std::string(R"({"x": )") + std::to_string(radius * std::sin(a)) +
            R"(, "y": 0, "z": )" + std::to_string(radius * squashZ * std::cos(a)) + "}";
  }
  return text;
}

// Gentle bends everywhere, but the road crosses itself in the middle.
std::string FigureOfEight() {
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Points 0 and 8 both land on the origin, since sin(t) and sin(2t) are zero at half a turn as
    // well; that is the crossing.
    const float t = 6.2831853f * static_cast<float>(i) / 16;
    text += (i ? ",\n    " : "") + std::string(R"({"x": )") + std::to_string(200 * std::sin(t)) +
            R"(, "y": 0, "z": )" + std::to_string(100 * std::sin(2 * t)) + "}";
  }
  return text;
}

std::string Grid(int slots = 8) {
  std::string text;
  for (int k = 1; k <= slots; ++k) {
    // Slots alternate between the lines and step back 4.5 m each, so neighbours on one line are 9
    // m apart: SB_1 at 8 m, SB_3 at 17 m, SB_5 at 26 m.
    text += (k > 1 ? ",\n    " : "") + std::string(R"({"slot": )") + std::to_string(k) +
            R"(, "line": )" + std::to_string(1 + (k - 1) % 2) + R"(, "back": )" +
            std::to_string(8 + 4.5 * (k - 1)) + "}";
  }
  return text;
}

// A valid round track of about 754 m; the tests break one thing at a time.
std::string TrackText(const std::string& points = Points(12, 120), int slots = 8) {
  // The edits find their place by exact spelling and the NotJson case expects a line number, so
  // spacing, number format and line breaks here are part of the tests.
  return R"({
  "name": "Test Ring", "music": 3,
  "road": {"width": 12, "staticFriction": 1.0, "dynamicFriction": 0.9},
  "verge": {"width": 2, "staticFriction": 0.6, "dynamicFriction": 0.5},
  "walls": {"height": 1.2, "thickness": 0.8, "staticFriction": 0.3, "dynamicFriction": 0.2},
  "gate": {"offset": 10, "depth": 2, "height": 6},
  "waypoints": {"Waypoints1": {"count": 50, "offset": -0.25},
                "Waypoints2": {"count": 50, "offset": 0.25}},
  "grid": [
    )" + Grid(slots) +
         R"(
  ],
  "decorations": [{"kind": "tree", "side": "left", "from": 0, "to": 700, "every": 25, "distance": 4}],
  "ground": {"margin": 50},
  "controlPoints": [
    )" + points +
         R"(
  ]
})";
}

// Replaces only the first match, so a pattern that occurs twice changes the earlier one; a second
// call can then reach the next.
std::string Edit(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no \"" << from << "\" in the test track";
    return text;
  }
  return text.replace(at, from.size(), to);
}

TEST(TrackParse, TheTestTrackIsValid) {
  Result<Track> track = ParseTrack(TrackText(), kSource, 3);
  ASSERT_TRUE(track) << track.error();
  EXPECT_EQ(track->spec.name, "Test Ring");
  EXPECT_EQ(track->spec.number, 3);
  EXPECT_NEAR(track->layout.centre.length(), 754, 5);
  EXPECT_EQ(track->layout.lines[0].size(), 50u);
  EXPECT_EQ(track->layout.grid.size(), 8u);
  EXPECT_FALSE(track->layout.decorations.empty());
}

// Bigger offline grids come from more markers; each slot lies further back than the one before.
TEST(TrackParse, AGridMayHoldUpToSixtyFourSlots) {
  // Slot 33 stands 8 + 32 * 4.5 = 152 m back, inside the quarter lap of about 188 m that a grid
  // may take up on this ring; 64 slots at this spacing would need 291.5 m.
  for (int slots : {8, 9, 33}) {
    Result<Track> track = ParseTrack(TrackText(Points(12, 120), slots), kSource, 3);
    ASSERT_TRUE(track) << slots << ": " << track.error();
    ASSERT_EQ(track->layout.grid.size(), static_cast<std::size_t>(slots));
    for (int k = 0; k < slots; ++k)
      EXPECT_EQ(track->spec.grid[static_cast<std::size_t>(k)].slot, k + 1);
  }
}

// The hints before the tight ends of a squashed ring ask for more braking as the strength grows.
TEST(TrackParse, BrakeStrengthScalesTheHintsBeforeTightBends) {
  const auto hints = [](const std::string& strength) {
    // The pattern matches Waypoints2 alone, because Waypoints1 has -0.25; the new fields land
    // after its closing brace, inside the waypoints object.
    std::string text = Edit(TrackText(Points(24, 60, 3)), R"("count": 50, "offset": 0.25})",
                            R"("count": 50, "offset": 0.25}, "brakeRadius": 60)" + strength);
    Result<Track> track = ParseTrack(text, kSource, 3);
    // EXPECT rather than ASSERT, since a lambda that returns a value cannot use the fatal form; on
    // failure the list stays empty and the caller's assertions stop the test.
    EXPECT_TRUE(track) << track.error();
    std::vector<int> out;
    if (track) {
      for (const WaypointPlacement& wp : track->layout.lines[0])
        if (wp.speed < 0) out.push_back(wp.speed);
    }
    return out;
  };
  const std::vector<int> plain = hints("");
  const std::vector<int> strong = hints(R"(, "brakeStrength": 3)");
  ASSERT_FALSE(plain.empty()) << "the squashed ring's ends are tighter than 60 m";
  ASSERT_EQ(strong.size(), plain.size()) << "the strength changes how hard, not where";
  // Speeds are whole numbers: a rounding of up to a half in the plain hint triples to 1.5, and
  // another half in the strong one makes 2.
  for (std::size_t i = 0; i < plain.size(); ++i)
    EXPECT_NEAR(strong[i], 3 * plain[i], 2) << "hint " << i;
}

// The squashed ring's two tight ends become the two hold-line zones, each from the look-ahead
// before its tight part to its end; the ring starts at one tip, so that zone wraps past 0 m.
TEST(TrackParse, HoldLineZonesCoverTheTightBendsAndTheRoadBeforeThem) {
  constexpr float kRadius = 100, kAhead = 20;
  const auto parse = [](const std::string& fields) {
    return ParseTrack(Edit(TrackText(Points(24, 60, 3)), R"("count": 50, "offset": 0.25})",
                           R"("count": 50, "offset": 0.25})" + fields),
                      kSource, 3);
  };
  Result<Track> plain = parse("");
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->layout.holdLineZones.empty()) << "no zones unless the track asks";

  Result<Track> track = parse(R"(, "holdLineRadius": 100, "holdLineLookAhead": 20)");
  ASSERT_TRUE(track) << track.error();
  const TrackLayout& l = track->layout;
  const CentreLine& c = l.centre;
  ASSERT_EQ(l.holdLineZones.size(), 2u);
  const auto inZone = [&](float d) {
    for (const HoldLineZone& z : l.holdLineZones) {
      // A zone that wraps has its from beyond its to: one from 750 m to 50 m holds 790 and 10 but
      // not 400. The end itself is outside the zone.
      if (z.from < z.to ? (d >= z.from && d < z.to) : (d >= z.from || d < z.to)) return true;
    }
    return false;
  };
  int wrapping = 0;
  for (const HoldLineZone& z : l.holdLineZones) {
    wrapping += z.to < z.from;
    // The road kAhead beyond the start holds a tight sample; a step before the start none does.
    EXPECT_LT(c.MinRadius(z.from, kAhead), kRadius);
    // This window starts one step early and is one step shorter, so it stops two steps short of
    // z.from + kAhead; a tight sample in it would mean the zone begins too late.
    EXPECT_GE(c.MinRadius(z.from - c.step(), kAhead - c.step()), kRadius);
    EXPECT_GE(c.MinRadius(z.to, c.step() / 2), kRadius) << "the bend has ended at the zone's end";
    // The triggers stand across the road at both ends.
    const auto across = [](Vec3 box, Vec3 road) {
      return std::hypot(box.x - road.x, box.z - road.z);
    };
    EXPECT_LT(across(z.start.position, c.At(z.from).position), 0.01f);
    EXPECT_LT(across(z.end.position, c.At(z.to).position), 0.01f);
    EXPECT_GT(z.start.size.x, c.At(z.from).width);
  }
  EXPECT_EQ(wrapping, 1) << "the zone round the first control point wraps past the start";
  // The reverse check: no tight sample may lie outside the zones. Zones may hold wide samples,
  // because of the look-ahead.
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c.RadiusAt(i) < kRadius) {
      EXPECT_TRUE(inZone(c[i].distance)) << c[i].distance << " m";
    }
  }
}

// `count` copies of one decoration row.
std::string Rows(int count, const std::string& row) {
  std::string rows;
  for (int i = 0; i < count; ++i)
    rows += (i ? ", " : "") + row;
  return rows;
}

// Must match the row in TrackText character for character, since Edit searches for it. From 0 to
// 700 m every 25 m makes 29 items, counting both ends.
const std::string kTreeRow =
    R"({"kind": "tree", "side": "left", "from": 0, "to": 700, "every": 25, "distance": 4})";

struct BrokenTrack {
  // Becomes the googletest name of the case, so it has to be unique and made of letters and
  // digits.
  const char* label;
  std::string text;
  const char* field;     // "<file>: <field>: " starts the message
  const char* fragment;  // and this follows somewhere
};

class TrackErrors : public ::testing::TestWithParam<BrokenTrack> {};

TEST_P(TrackErrors, NameTheFileAndTheField) {
  Result<Track> track = ParseTrack(GetParam().text, kSource, 3);
  ASSERT_FALSE(track);
  // The colon after the field stops an error on grid[4].slot from passing for one on grid.
  EXPECT_THAT(track.error(), StartsWith(std::string(kSource) + ": " + GetParam().field + ": "));
  EXPECT_THAT(track.error(), HasSubstr(GetParam().fragment));
}

// Each case damages one thing so that one check answers. WaypointsTooSparse edits twice, because
// with only one count changed the two lines would differ as well. SlotsOverlap moves SB_3 from 17
// m to 10 m, 2 m behind SB_1 at 8 m. RepeatedPoint adds a thirteenth point equal to the first,
// hence index 12. MissingMarker renumbers slot 5 to 9, so there are still eight markers but no
// SB_5. TooManyDecorationItems adds up row by row: 172 * 29 = 4988 still fits, 173 * 29 = 5017
// does not.
INSTANTIATE_TEST_SUITE_P(
    Snippets, TrackErrors,
    ::testing::Values(
        BrokenTrack{"MissingField", Edit(TrackText(), R"("music": 3,)", ""), "music", "missing"},
        BrokenTrack{"NotANumber", Edit(TrackText(), R"("music": 3)", R"("music": "three")"),
                    "music", "must be a number, not a string"},
        BrokenTrack{"WholeNumber", Edit(TrackText(), R"("music": 3)", R"("music": 3.5)"), "music",
                    "must be a whole number"},
        BrokenTrack{"NonFinite", Edit(TrackText(), R"("width": 12)", R"("width": -1e999)"),
                    "road.width", "must be a finite number"},
        BrokenTrack{"OutOfRange", Edit(TrackText(), R"("width": 12)", R"("width": 40)"),
                    "road.width", "40 is out of range (6 to 30)"},
        BrokenTrack{"MisspeltField", Edit(TrackText(), R"("margin": 50)", R"("margn": 50)"),
                    "ground.margin", "missing"},
        BrokenTrack{"UnknownField",
                    Edit(TrackText(), R"("margin": 50)", R"("margin": 50, "sky": 1)"), "ground.sky",
                    "unknown field"},
        BrokenTrack{"TooFewControlPoints", TrackText(Points(3, 120)), "controlPoints",
                    "has 3 entries, at least 4 needed"},
        BrokenTrack{"RepeatedPoint", TrackText(Points(12, 120) + R"(, {"x": 0, "y": 0, "z": 120})"),
                    "controlPoints[12]", "repeats the first point"},
        BrokenTrack{"MissingMarker", Edit(TrackText(), R"({"slot": 5,)", R"({"slot": 9,)"), "grid",
                    "marker SB_5 is missing (8 markers are SB_1 to SB_8)"},
        BrokenTrack{"GridTooShort",
                    Edit(TrackText(), R"({"slot": 5, "line": 1, "back": 26.000000},)", ""), "grid",
                    "has 7 entries, at least 8 needed"},
        BrokenTrack{"MarkerTwice", Edit(TrackText(), R"({"slot": 5,)", R"({"slot": 1,)"),
                    "grid[4].slot", "SB_1 is already grid[0]"},
        BrokenTrack{"BadLine", Edit(TrackText(), R"("line": 1)", R"("line": 3)"), "grid[0].line",
                    "3 is out of range (1 to 2)"},
        BrokenTrack{"SlotsOverlap",
                    Edit(TrackText(), R"("back": 17.000000)", R"("back": 10.000000)"),
                    "grid[2].back", "SB_3 is 2 m from SB_1 on line 1"},
        BrokenTrack{
            "MismatchedWaypointCounts",
            Edit(TrackText(), R"("Waypoints2": {"count": 50)", R"("Waypoints2": {"count": 49)"),
            "waypoints.Waypoints2.count", "49 differs from Waypoints1.count 50"},
        BrokenTrack{"WaypointsTooSparse",
                    Edit(Edit(TrackText(), R"({"count": 50)", R"({"count": 20)"), R"({"count": 50)",
                         R"({"count": 20)"),
                    "waypoints.Waypoints1.count", "20 waypoints on a 75"},
        BrokenTrack{"LinesSwapped", Edit(TrackText(), R"("offset": -0.25)", R"("offset": 0.3)"),
                    "waypoints.Waypoints2.offset", "must lie right of Waypoints1"},
        BrokenTrack{"BendTooTight", TrackText(Points(12, 120) + R"(, {"x": -25, "y": 0, "z": 70})"),
                    "controlPoints", "has a radius of"},
        BrokenTrack{"RoadRunsIntoItself", TrackText(FigureOfEight()), "controlPoints",
                    "the road runs into itself"},
        BrokenTrack{"TooSteep",
                    Edit(TrackText(), R"("y": 0, "z": 120.000000)", R"("y": 40, "z": 120.000000)"),
                    "controlPoints", "% at"},
        // The test ring bends with a 120 m radius everywhere.
        BrokenTrack{
            "HoldLineAllRound",
            Edit(TrackText(), R"("offset": 0.25})", R"("offset": 0.25}, "holdLineRadius": 150)"),
            "waypoints.holdLineRadius", "the cars would never steer round each other"},
        BrokenTrack{"GateBeyondTheLap", Edit(TrackText(), R"("offset": 10)", R"("offset": 900)"),
                    "gate.offset", "beyond the end of the lap"},
        BrokenTrack{"UnknownDecoration",
                    Edit(TrackText(), R"("kind": "tree")", R"("kind": "statue")"),
                    "decorations[0].kind", "\"statue\" is not one of"},
        BrokenTrack{"DecorationBeyondTheLap", Edit(TrackText(), R"("to": 700)", R"("to": 800)"),
                    "decorations[0].to", "beyond the lap"},
        BrokenTrack{"TooManyControlPoints", TrackText(Points(1001, 1200)), "controlPoints",
                    "has 1001 entries, 1000 at most"},
        BrokenTrack{"GridTooLong", TrackText(Points(12, 120), 65), "grid",
                    "has 65 entries, 64 at most"},
        // 4.5 m a slot from 8 m: slot 42 would stand 192.5 m back, past a quarter of the 754 m lap.
        BrokenTrack{"GridBeyondAQuarterLap", TrackText(Points(12, 120), 42), "grid[41].back",
                    "more than a quarter of the lap"},
        BrokenTrack{"TooManyDecorationRows", Edit(TrackText(), kTreeRow, Rows(501, kTreeRow)),
                    "decorations", "has 501 entries, 500 at most"},
        // 29 items a row: the 173rd row passes 5000.
        BrokenTrack{"TooManyDecorationItems", Edit(TrackText(), kTreeRow, Rows(200, kTreeRow)),
                    "decorations[172]",
                    "the rows up to this one ask for 5017 items, more than the 5000 a track may "
                    "have"},
        BrokenTrack{"NotJson", Edit(TrackText(), R"("music": 3,)", R"("music": 3,,)"), "(file)",
                    "not valid JSON at line 2"}),
    [](const ::testing::TestParamInfo<BrokenTrack>& info) { return info.param.label; });

// Rows stacked on one spot: a few items stand there, the rest are dropped rather than built.
TEST(TrackParse, ItemsPiledOnOneSpotAreDroppedPastAFew) {
  // Without a "to" each row places a single item, so the 100 rows ask for 100 items at 100 m.
  const std::string oneSpot =
      R"({"kind": "building", "side": "left", "from": 100, "every": 20, "distance": 4})";
  Result<Track> track = ParseTrack(Edit(TrackText(), kTreeRow, Rows(100, oneSpot)), kSource, 3);
  ASSERT_TRUE(track) << track.error();
  // 9 kept and 91 dropped add up to the 100 asked for, so no item disappears uncounted.
  EXPECT_EQ(track->layout.decorations.size(), 9u);
  EXPECT_EQ(track->layout.droppedDecorations, 91);
}

TEST(TrackLoad, AMissingFileIsAnError) {
  Result<Track> track = LoadTrack("/nonexistent/track4.json", 4);
  ASSERT_FALSE(track);
  // The whole message is compared, including the system's own wording for a missing file; (file)
  // stands where a field name would be.
  EXPECT_EQ(track.error(),
            "/nonexistent/track4.json: (file): cannot be read: No such file or directory");
}

TEST(ShippedTracks, EveryFileLoadsAndValidates) {
  for (int n = 0; n < kTrackCount; ++n) {
    // The number picks the path and is passed on as well; EXPECT lets the loop go on, so that one
    // run reports every bad file.
    Result<Track> track = LoadTrack(TrackPath(DefaultContentDir(), n), n);
    EXPECT_TRUE(track) << track.error();
  }
}

}  // namespace
}  // namespace gridline
