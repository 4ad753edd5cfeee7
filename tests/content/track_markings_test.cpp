// The paint on the shipped tracks' roads: kerbs where the road bends, edge lines where it runs
// straight, dashes down the middle, and the start line left to its chequer.
// (track_scene_test.cpp checks that all of it lies on the road and has no collider.)

#include "content/track_markings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/shipped_content.hpp"
#include "content/track_assets.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

const TrackAssets& Assets(int track) {
  return *ShippedContent()->tracks[static_cast<std::size_t>(track)];
}

// Distance along the lap of a point on the road: its nearest section's, plus how far ahead of
// that section it lies.
float AlongLap(const CentreLine& c, Vec3 p) {
  std::size_t best = 0;
  float bestSqr = INFINITY;
  for (std::size_t i = 0; i < c.size(); ++i) {
    const Vec3 d = p - c[i].position;
    const float sqr = d.x * d.x + d.z * d.z;
    if (sqr < bestSqr) {
      bestSqr = sqr;
      best = i;
    }
  }
  return c.Wrap(c[best].distance + Dot(p - c[best].position, c[best].forward));
}

class RoadMarkingsOn : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Tracks, RoadMarkingsOn, ::testing::Range(0, kTrackCount));

TEST_P(RoadMarkingsOn, KerbsLineTheBendsAndEdgeLinesTheRest) {
  ASSERT_TRUE(ShippedContent());
  const TrackLayout& layout = Assets(GetParam()).track.layout;
  const RoadMarkings& m = Assets(GetParam()).meshes().markings;
  const CentreLine& c = layout.centre;
  // The kerbs' blocks are a couple of metres long: a corner of one may be that far from the
  // stretch that earned it.
  const float slack = 2 * c.step() + 2;
  for (const auto* kerb : {m.kerbRed.get(), m.kerbWhite.get()}) {
    ASSERT_GT(kerb->triangleCount(), 0u) << "every track has bends";
    for (const Vec3& v : kerb->vertices) {
      const float d = AlongLap(c, v);
      ASSERT_LT(c.MinRadius(d - kKerbReach - slack, 2 * (kKerbReach + slack)), kKerbRadius)
          << "a kerb at " << d << " m with no bend near";
    }
  }
  ASSERT_GT(m.edgeLines->triangleCount(), 0u) << "every track has straights";
  for (const Vec3& v : m.edgeLines->vertices) {
    const float d = AlongLap(c, v);
    const float margin = c.step() + 0.5f;
    ASSERT_GE(c.MinRadius(d - kKerbReach + margin, 2 * (kKerbReach - margin)), kKerbRadius)
        << "an edge line at " << d << " m in a bend";
  }
  // Alternate blocks, so about as much red as white.
  const float red = static_cast<float>(m.kerbRed->triangleCount());
  const float white = static_cast<float>(m.kerbWhite->triangleCount());
  EXPECT_NEAR(red / white, 1, 0.2f);
}

TEST_P(RoadMarkingsOn, DashesRunDownTheMiddleAndNothingCoversTheStartLine) {
  const TrackLayout& layout = Assets(GetParam()).track.layout;
  const RoadMarkings& m = Assets(GetParam()).meshes().markings;
  const CentreLine& c = layout.centre;
  // About one dash per 9 m, 15 cm wide, on the centre line.
  const float dashes = static_cast<float>(m.centreDashes->triangleCount());
  EXPECT_GT(dashes, 2 * c.length() / 9 - 1);
  for (const Vec3& v : m.centreDashes->vertices) {
    const CentreSample s = c.At(AlongLap(c, v));
    EXPECT_LT(std::abs(Dot(v - s.position, s.right)), 0.08f) << "at " << s.distance << " m";
  }
  for (const auto* paint :
       {m.centreDashes.get(), m.edgeLines.get(), m.kerbRed.get(), m.kerbWhite.get()}) {
    for (const Vec3& v : paint->vertices) {
      const float fromStart = c.Wrap(AlongLap(c, v) - layout.gateDistance);
      EXPECT_GE(std::min(fromStart, c.length() - fromStart), kStartClear - 0.05f);
    }
  }
}

}  // namespace
}  // namespace gridline
