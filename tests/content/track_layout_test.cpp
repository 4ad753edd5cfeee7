// What the shipped tracks' files imply: lap lengths, hills, the road mesh, waypoints, grid.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "content/shipped_content.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

// Checks numbers and geometry that follow from the shipped track files once they are loaded,
// without running a game. Tests on the whole set loop over the tracks by index; the parameterised
// fixture runs its tests once per track. Both read the same loaded content, so each test first
// asserts that it is there. Positions are judged against the nearest centre-line sample, which
// turns them into metres across and above the road.
constexpr float kTestSpeed = 50 / 3.6f;  // m/s

const Track& ShippedTrack(int n) {
  return ShippedContent()->tracks.at(static_cast<std::size_t>(n))->track;
}

// Nearest centre-line sample to `p` (horizontally).
const CentreSample& Nearest(const CentreLine& c, Vec3 p) {
  std::size_t best = 0;
  float bestD = 1e18f;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const float dx = c[i].position.x - p.x, dz = c[i].position.z - p.z;
    if (dx * dx + dz * dz < bestD) {
      bestD = dx * dx + dz * dz;
      best = i;
    }
  }
  return c[best];
}

// Where `p` is across the road: metres right of the centre line, and height above the surface.
std::pair<float, float> OnRoad(const CentreLine& c, Vec3 p) {
  const CentreSample& s = Nearest(c, p);
  return {Dot(p - s.position, s.right), p.y - s.position.y};
}

TEST(ShippedTrackSet, LapsTakeFortyToNinetySecondsAtFiftyKmh) {
  ASSERT_TRUE(ShippedContent());
  for (int n = 0; n < kTrackCount; ++n) {
    // Between 40 and 90 s at 13.9 m/s means a lap of about 556 to 1250 m.
    const float seconds = ShippedTrack(n).layout.centre.length() / kTestSpeed;
    EXPECT_GE(seconds, 40) << "track " << n;
    EXPECT_LE(seconds, 90) << "track " << n;
  }
}

TEST(ShippedTrackSet, AtLeastThreeTracksHaveRealHills) {
  ASSERT_TRUE(ShippedContent());
  int hilly = 0;
  for (int n = 0; n < kTrackCount; ++n) {
    const TrackLayout& l = ShippedTrack(n).layout;
    if (l.maxHeight - l.minHeight >= 10) ++hilly;
  }
  EXPECT_GE(hilly, 3);
}

TEST(ShippedTrackSet, EveryTrackIsItsOwnAndPlaysItsOwnMusic) {
  ASSERT_TRUE(ShippedContent());
  std::set<std::string> names;
  std::set<int> lengths, music;
  for (int n = 0; n < kTrackCount; ++n) {
    const Track& t = ShippedTrack(n);
    names.insert(t.spec.name);
    // Lengths are compared as whole metres, so two laps that round to the same metre count as one
    // and fail the test.
    lengths.insert(static_cast<int>(std::lround(t.layout.centre.length())));
    music.insert(t.spec.music);
  }
  // A set drops duplicates, so ten entries need ten different values; the literal 10 has to change
  // along with kTrackCount.
  EXPECT_EQ(names.size(), 10u);
  EXPECT_EQ(lengths.size(), 10u);
  EXPECT_EQ(music.size(), 10u);
}

TEST(ShippedTrackSet, TightBendsGetBrakeHintsBeforeThem) {
  ASSERT_TRUE(ShippedContent());
  const Track& hairpins = ShippedTrack(1);
  int hints = 0;
  for (const WaypointPlacement& wp : hairpins.layout.lines[0])
    hints += wp.speed < 0;
  EXPECT_GE(hints, 2);
  // The oval's bends are wide: no hints there.
  for (const WaypointPlacement& wp : ShippedTrack(0).layout.lines[0])
    EXPECT_EQ(wp.speed, 100);
}

class ShippedTrackLayout : public ::testing::TestWithParam<int> {
 protected:
  // A fatal failure here makes googletest skip the test body, which would otherwise dereference
  // missing content.
  void SetUp() override { ASSERT_TRUE(ShippedContent()); }
  const Track& track() const { return ShippedTrack(GetParam()); }
  const TrackLayout& layout() const { return track().layout; }
};

TEST_P(ShippedTrackLayout, RoadMeshIsOneClosedStripFacingUp) {
  const MeshData& road =
      *ShippedContent()->tracks[static_cast<std::size_t>(GetParam())]->meshes().road;
  const std::size_t sections = layout().centre.size();
  // Two vertices and two triangles per section only add up if the last section joins the first by
  // reusing its vertices; a duplicated closing pair would give two vertices more.
  ASSERT_EQ(road.vertices.size(), 2 * sections);
  ASSERT_EQ(road.triangleCount(), 2 * sections);
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  for (std::size_t t = 0; t < road.triangleCount(); ++t) {
    const std::uint32_t* tri = &road.indices[3 * t];
    const Vec3 a = road.vertices[tri[0]], b = road.vertices[tri[1]], c = road.vertices[tri[2]];
    EXPECT_GT(Cross(b - a, c - a).y, 0) << "triangle " << t << " faces down";
    for (int e = 0; e < 3; ++e) {
      std::uint32_t u = tri[e], v = tri[(e + 1) % 3];
      // The smaller index goes first, so neighbours that walk the edge in opposite directions
      // share one key.
      ++edges[{std::min(u, v), std::max(u, v)}];
    }
  }
  // Every inner edge is shared by two triangles; the open edges are the road's two sides, one
  // per section each: no gap where the lap closes.
  std::map<std::uint32_t, int> openEdgesAt;
  std::size_t open = 0;
  for (const auto& [edge, count] : edges) {
    ASSERT_LE(count, 2);
    if (count == 1) {
      ++open;
      ++openEdgesAt[edge.first];
      ++openEdgesAt[edge.second];
    }
  }
  // With n sections the 2n triangles have 6n sides; n cross edges and n diagonals use up 4n of
  // them in pairs, leaving 2n open.
  EXPECT_EQ(open, 2 * sections);
  for (const auto& [vertex, count] : openEdgesAt)
    EXPECT_EQ(count, 2) << "vertex " << vertex;
}

TEST_P(ShippedTrackLayout, WaypointLinesRunOnTheRoadEvenlySpaced) {
  const CentreLine& c = layout().centre;
  ASSERT_EQ(layout().lines[0].size(), layout().lines[1].size());
  for (std::size_t l = 0; l < 2; ++l) {
    const auto& line = layout().lines[l];
    ASSERT_GE(line.size(), 10u);
    ASSERT_LT(line.size(), 100u);
    for (std::size_t k = 0; k < line.size(); ++k) {
      auto [across, above] = OnRoad(c, line[k].position);
      const float half = Nearest(c, line[k].position).width / 2;
      EXPECT_LT(std::fabs(across), half - 1) << "line " << l + 1 << " WP_" << k + 1;
      EXPECT_EQ(across < 0, l == 0) << "Waypoints1 runs left, Waypoints2 right";
      EXPECT_NEAR(above, 0, 0.15f);
      // The modulo pairs the last waypoint with the first, so the gap across the lap's end is held
      // to the same limits.
      const float gap = Distance(line[k].position, line[(k + 1) % line.size()].position);
      EXPECT_GE(gap, 5);
      EXPECT_LE(gap, 25);
    }
  }
  // WP_1 just after the start line, WP_n just before it.
  const float gate = layout().gateDistance;
  // Wrap turns the difference into a distance forward round the lap: a first waypoint 1 m before
  // the gate would come out as almost a whole lap and fail.
  const float first = c.Wrap(layout().lines[0].front().distance - gate);
  const float last = c.Wrap(gate - layout().lines[0].back().distance);
  EXPECT_LT(first, 12);
  EXPECT_LT(last, 12);
}

TEST_P(ShippedTrackLayout, GridIsStaggeredTwoByTwoBehindTheLineOnTheRoad) {
  const CentreLine& c = layout().centre;
  const CentreSample gate = c.At(layout().gateDistance);
  ASSERT_EQ(layout().grid.size(), 8u);
  // Starting at 0 also forces the first slot to lie behind the line.
  float lastBehind = 0;
  for (const GridSlotPlacement& g : layout().grid) {
    SCOPED_TRACE("SB_" + std::to_string(g.slot));
    auto [across, above] = OnRoad(c, g.position);
    EXPECT_LT(std::fabs(across), Nearest(c, g.position).width / 2 - 1);
    EXPECT_NEAR(above, 0, 0.15f);
    EXPECT_EQ(g.line, across < 0 ? 1 : 2);
    EXPECT_EQ(g.line, 1 + (g.slot - 1) % 2);
    const float behind = Dot(gate.position - g.position, gate.forward);
    EXPECT_GT(behind, lastBehind) << "each slot further back than the one before";
    lastBehind = behind;
    // A cosine above 0.95 allows about 18 degrees between the slot's heading and the road's.
    EXPECT_GT(Dot(g.rotation * Vec3::Forward(), Nearest(c, g.position).forward), 0.95f);
  }
}

TEST_P(ShippedTrackLayout, GateSpansTheRoadFromWallToWall) {
  const CentreSample s = layout().centre.At(layout().gateDistance);
  // With a 12 m road, 2 m verges and 0.8 m walls the gate must be wider than 17.6 m.
  EXPECT_GT(layout().gate.size.x, s.width + 2 * (layout().vergeWidth + layout().wallThickness));
  EXPECT_GE(layout().gate.size.y, 4);
  EXPECT_NEAR(layout().gate.position.y - s.position.y, layout().gate.size.y / 2, 1e-3f);
}

TEST_P(ShippedTrackLayout, DecorationsStandClearOfTheRoad) {
  const CentreLine& c = layout().centre;
  EXPECT_FALSE(layout().decorations.empty());
  for (const DecorationPlacement& d : layout().decorations) {
    // The nearest sample may belong to another stretch of road, so an item that clears its own
    // stretch but stands on a different one fails too.
    const CentreSample& s = Nearest(c, d.position);
    const float dx = d.position.x - s.position.x, dz = d.position.z - s.position.z;
    EXPECT_GT(std::sqrt(dx * dx + dz * dz),
              s.width / 2 + layout().vergeWidth + layout().wallThickness);
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, ShippedTrackLayout, ::testing::Range(0, kTrackCount));

}  // namespace
}  // namespace gridline
