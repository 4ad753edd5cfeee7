/*
 * Turns a track's JSON text into a checked TrackSpec, then derives its layout, and returns the two
 * together as a Track. The helpers read one object or list at a time and check the values as they
 * go; a problem is thrown as a FieldError that carries the field's path. ParseTrackSpec catches it
 * and returns a failed Result, so the first problem in reading order is the one reported. The
 * order of reading matters where one value serves another, as the road's width does for the
 * control points. The geometry is left to BuildTrackLayout, which runs only on a spec that passed
 * here.
 */
#include "content/track_loader.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/json_fields.hpp"
#include "platform/files/read_file.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

using content_detail::FieldError;
using content_detail::FieldList;
using content_detail::Fields;
using content_detail::FormatNumber;
using content_detail::IndexPath;
using content_detail::JsonDocument;
using content_detail::Quote;

constexpr std::size_t kMinControlPoints = 4;
// A 2500 m lap with points 3 m apart has fewer than 1000.
constexpr std::size_t kMaxControlPoints = 1000;
// The rows' items are capped in BuildTrackLayout; this only bounds the list itself.
constexpr std::size_t kMaxDecorationRows = 500;
// The live rank weighs a lap as 100 waypoints, so a line holds fewer.
constexpr int kMaxWaypoints = 99;
// Both limits go to the same range check, so a count of 10 or 99 is accepted and 9 or 100 is not.
constexpr int kMinWaypoints = 10;
// Two cars on one line need this much room on the grid (m).
constexpr float kMinSlotGap = 5.5f;

// The friction fields sit beside the caller's own keys (width, height, color), not in an object of
// their own. So this takes the caller's Fields by reference and leaves Finish to the caller, who
// still has fields to read.
PhysicsMaterial ReadMaterial(Fields& f) {
  PhysicsMaterial m;
  m.staticFriction = f.Number("staticFriction", 0, 2);
  m.dynamicFriction = f.Number("dynamicFriction", 0, 2);
  // Bounciness may be left out and is then 0; the two frictions have no fallback.
  m.bounciness = f.Number("bounciness", 0, 1, 0);
  return m;
}

TrackSurface ReadRoad(Fields f) {
  TrackSurface road;
  road.width = f.Number("width", 6, 30);
  road.material = ReadMaterial(f);
  road.color = f.Rgb("color", {0.22f, 0.22f, 0.24f, 1});
  f.Finish();
  return road;
}

TrackVerge ReadVerge(Fields f) {
  TrackVerge verge;
  verge.width = f.Number("width", 0, 10);
  verge.material = ReadMaterial(f);
  verge.color = f.Rgb("color", {0.35f, 0.55f, 0.25f, 1});
  f.Finish();
  return verge;
}

TrackWalls ReadWalls(Fields f) {
  TrackWalls walls;
  walls.height = f.Number("height", 0.5f, 5);
  walls.thickness = f.Number("thickness", 0.3f, 3);
  walls.material = ReadMaterial(f);
  walls.color = f.Rgb("color", {0.85f, 0.85f, 0.85f, 1});
  f.Finish();
  return walls;
}

// Reads the points in driving order. Neighbours must be 3 m apart, and so must the last and the
// first, since the line closes from one to the other. Distances include height, so points stacked
// on one spot of the map pass if they are 3 m apart vertically.
std::vector<TrackControlPoint> ReadControlPoints(Fields& top, float roadWidth) {
  const FieldList list = top.Array("controlPoints", kMinControlPoints, kMaxControlPoints);
  std::vector<TrackControlPoint> points;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields p = list.Object(i);
    TrackControlPoint point;
    point.position = {p.Number("x", -3000, 3000), p.Number("y", -100, 300),
                      p.Number("z", -3000, 3000)};
    // A point without a width takes the road's, which is why the road has to be read before the
    // points.
    point.width = p.Number("width", 6, 30, roadWidth);
    p.Finish();
    if (!points.empty()) {
      // Measured to the previous point only: x = 0 followed by x = 2 at the same y and z gives 2 m
      // and fails, naming the second point.
      const float gap = Distance(points.back().position, point.position);
      if (gap < 3) {
        throw FieldError(IndexPath("controlPoints", i),
                         "only " + FormatNumber(gap) + " m from the point before (3 m at least)");
      }
    }
    points.push_back(point);
  }
  // The loop doesn't compare the last point with the first. Any gap under 3 m counts as a repeat
  // here, not just an exact copy. The minimum count asked of the list keeps front() and back()
  // valid.
  if (Distance(points.back().position, points.front().position) < 3) {
    throw FieldError(IndexPath("controlPoints", points.size() - 1),
                     "repeats the first point: the centre line closes by itself, leave it out");
  }
  return points;
}

TrackGate ReadGate(Fields f) {
  TrackGate gate;
  gate.offset = f.Number("offset", 0, 5000);
  gate.depth = f.Number("depth", 0.5f, 10);
  gate.height = f.Number("height", 3, 20);
  f.Finish();
  return gate;
}

// Reads both waypoint lines, then checks them against each other.
TrackWaypoints ReadWaypoints(Fields f) {
  TrackWaypoints wp;
  // The order of the names fixes the indices: lines[0] is Waypoints1 and lines[1] is Waypoints2,
  // which the checks below and the map's colours count on.
  for (const char* name : {names::kWaypointLine1, names::kWaypointLine2}) {
    Fields line = f.Object(name);
    TrackWaypointLine l;
    l.name = name;
    l.count = line.Integer("count", kMinWaypoints, kMaxWaypoints);
    l.offset = line.Number("offset", -0.45f, 0.45f);
    line.Finish();
    wp.lines.push_back(l);
  }
  if (wp.lines[1].count != wp.lines[0].count) {
    f.Fail("Waypoints2.count", std::to_string(wp.lines[1].count) + " differs from " +
                                   "Waypoints1.count " + std::to_string(wp.lines[0].count) +
                                   ": the two lines pair up waypoint by waypoint");
  }
  // Equal offsets fail too: -0.2 and 0.2 pass, 0.2 and 0.2 don't.
  if (wp.lines[0].offset >= wp.lines[1].offset) {
    f.Fail("Waypoints2.offset",
           "must lie right of Waypoints1 (offset above " + FormatNumber(wp.lines[0].offset) + ")");
  }
  wp.brakeRadius = f.Number("brakeRadius", 0, 200, 30);
  wp.brakeLookAhead = f.Number("brakeLookAhead", 5, 100, 30);
  wp.brakeStrength = f.Number("brakeStrength", 0.1f, 20, 1);
  wp.holdLineRadius = f.Number("holdLineRadius", 0, 300, 0);
  wp.holdLineLookAhead = f.Number("holdLineLookAhead", 0, 100, 30);
  f.Finish();
  return wp;
}

// Reads the grid markers in any order, rejects duplicates, crowding and gaps in the numbering, and
// returns them sorted by slot, so SB_n ends up at index n - 1.
std::vector<TrackGridSlot> ReadGrid(Fields& top) {
  const FieldList list = top.Array("grid", kMinGridSlots, kMaxGridSlots);
  // Indexed by slot number, hence one element more than there are slots; element 0 stays unused.
  // It holds the marker's position in the file, and -1 means not seen, because 0 is a valid
  // position.
  std::array<int, kMaxGridSlots + 1> entryOfSlot{};
  entryOfSlot.fill(-1);
  std::vector<TrackGridSlot> grid;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string path = IndexPath("grid", i);
    Fields f = list.Object(i);
    TrackGridSlot slot;
    slot.slot = f.Integer("slot", 1, kMaxGridSlots);
    slot.line = f.Integer("line", 1, 2);
    slot.back = f.Number("back", 2, kMaxGridBack);
    f.Finish();
    // The range check on slot keeps this index inside the array.
    if (entryOfSlot[slot.slot] >= 0) {
      throw FieldError(path + ".slot", "SB_" + std::to_string(slot.slot) + " is already grid[" +
                                           std::to_string(entryOfSlot[slot.slot]) + "]");
    }
    for (const TrackGridSlot& other : grid) {
      if (other.line == slot.line && std::fabs(other.back - slot.back) < kMinSlotGap) {
        throw FieldError(path + ".back", "SB_" + std::to_string(slot.slot) + " is " +
                                             FormatNumber(std::fabs(other.back - slot.back)) +
                                             " m from SB_" + std::to_string(other.slot) +
                                             " on line " + std::to_string(slot.line) + " (" +
                                             FormatNumber(kMinSlotGap) + " m at least)");
      }
    }
    entryOfSlot[slot.slot] = static_cast<int>(i);
    grid.push_back(slot);
  }
  // The race fills slots from SB_1 on, so the markers are numbered without gaps.
  const int slots = static_cast<int>(grid.size());
  // With duplicates already refused, finding 1 to n among n markers proves the numbering complete.
  // Slots 1, 2 and 4 make n = 3, so SB_3 is reported missing.
  for (int s = 1; s <= slots; ++s) {
    if (entryOfSlot[s] < 0) {
      throw FieldError("grid", "marker SB_" + std::to_string(s) + " is missing (" +
                                   std::to_string(slots) + " markers are SB_1 to SB_" +
                                   std::to_string(slots) + ")");
    }
  }
  std::sort(grid.begin(), grid.end(),
            [](const TrackGridSlot& a, const TrackGridSlot& b) { return a.slot < b.slot; });
  return grid;
}

// Matches the text against DecorationKindName. A new kind has to be added to this list and to the
// message below, or files can't use it. The function has no return after Fail, so it relies on
// Fail not coming back.
DecorationKind ReadKind(Fields& f) {
  const std::string kind = f.String("kind");
  for (DecorationKind k : {DecorationKind::Tree, DecorationKind::Cone, DecorationKind::Building,
                           DecorationKind::Tyres, DecorationKind::Stand}) {
    if (kind == DecorationKindName(k)) return k;
  }
  f.Fail("kind", Quote(kind) + " is not one of tree, cone, building, tyres, stand");
}

// Decorations are optional: without the key the track gets an empty list.
std::vector<TrackDecorationRow> ReadDecorations(Fields& top) {
  std::vector<TrackDecorationRow> rows;
  if (!top.Has("decorations")) return rows;
  const FieldList list = top.Array("decorations", 0, kMaxDecorationRows);
  for (std::size_t i = 0; i < list.size(); ++i) {
    Fields f = list.Object(i);
    TrackDecorationRow row;
    row.kind = ReadKind(f);
    const std::string side = f.String("side");
    if (side != "left" && side != "right") f.Fail("side", "must be \"left\" or \"right\"");
    row.left = side == "left";
    row.from = f.Number("from", 0, 5000);
    // Falls back to the row's own start, so from must be read first.
    row.to = f.Number("to", 0, 5000, row.from);
    row.every = f.Number("every", 2, 1000, 20);
    row.distance = f.Number("distance", 0.5f, 200);
    f.Finish();
    rows.push_back(row);
  }
  return rows;
}

TrackGround ReadGround(Fields f) {
  TrackGround ground;
  ground.margin = f.Number("margin", 10, 500);
  ground.color = f.Rgb("color", {0.3f, 0.5f, 0.22f, 1});
  f.Finish();
  return ground;
}

}  // namespace

// Wraps the throwing readers. The document is opened inside the try, so a FieldError raised there
// takes the same path into the Result as one from a field.
Result<TrackSpec> ParseTrackSpec(std::string_view text, const std::string& source, int number) {
  try {
    const JsonDocument doc(text);
    Fields top = doc.Top();
    TrackSpec spec;
    spec.source = source;
    spec.number = number;
    spec.name = top.String("name");
    if (spec.name.empty() || spec.name.size() > 40) top.Fail("name", "must be 1 to 40 characters");
    spec.music = top.Integer("music", 0, 9);
    spec.segmentLength = top.Number("segmentLength", 0.5f, 10, 2);
    spec.road = ReadRoad(top.Object("road"));
    spec.verge = ReadVerge(top.Object("verge"));
    spec.walls = ReadWalls(top.Object("walls"));
    spec.controlPoints = ReadControlPoints(top, spec.road.width);
    spec.gate = ReadGate(top.Object("gate"));
    spec.waypoints = ReadWaypoints(top.Object("waypoints"));
    spec.grid = ReadGrid(top);
    spec.decorations = ReadDecorations(top);
    spec.ground = ReadGround(top.Object("ground"));
    top.Finish();
    return spec;
  } catch (const FieldError& e) {
    return Fail(source + ": " + e.field() + ": " + e.what());
  }
}

// Both errors are passed on unchanged because they already name the source.
Result<Track> ParseTrack(std::string_view text, const std::string& source, int number) {
  Result<TrackSpec> spec = ParseTrackSpec(text, source, number);
  if (!spec) return Fail(spec.error());
  Result<TrackLayout> layout = BuildTrackLayout(*spec);
  if (!layout) return Fail(layout.error());
  // The spec is moved only now, since BuildTrackLayout reads it just above.
  return Track{std::move(*spec), std::move(*layout)};
}

Result<Track> LoadTrack(const std::filesystem::path& path, int number) {
  Result<std::string> text = ReadFile(path);
  // Keeps the usual "source: field: problem" shape, with "(file)" standing where a field's name
  // would.
  if (!text) return Fail(path.string() + ": (file): " + text.error());
  return ParseTrack(*text, path.string(), number);
}

}  // namespace gridline
