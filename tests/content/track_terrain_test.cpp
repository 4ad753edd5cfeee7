// The drawn land: it rises with the road's hills, stays under the road and its verges, falls back
// to the plain away from them, and leaves the flat ground's collider as it was.

#include "content/track_terrain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/shipped_content.hpp"
#include "content/track_assets.hpp"
#include "platform/engine/engine.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

const Track& ShippedTrack(int n) {
  return ShippedContent()->tracks[n]->track;
}

// The shipped track that climbs the most: the one a mistake in the land would show on first.
int HilliestTrack() {
  int best = 0;
  float range = -1;
  for (int n = 0; n < kTrackCount; ++n) {
    const TrackLayout& l = ShippedTrack(n).layout;
    if (l.maxHeight - l.minHeight > range) {
      range = l.maxHeight - l.minHeight;
      best = n;
    }
  }
  return best;
}

// Half the width of what must stay clear of the land: road, verges, walls and the lap gate's
// overhang.
float Corridor(const TrackLayout& l, std::size_t i) {
  return l.WallOffset(i) + l.wallThickness + 2.0f;
}

class TrackTerrainTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(ShippedContent()); }
  const Track& track() const { return ShippedTrack(GetParam()); }
  const TrackLayout& layout() const { return track().layout; }
  TrackTerrain Terrain() const { return BuildTrackTerrain(layout(), track().spec.ground.margin); }
};

// Across the corridor every half metre, at every sample and halfway between samples: the land
// is under the surface. Cross-sections are level, so the surface is the centre's height.
TEST_P(TrackTerrainTest, StaysUnderTheRoadAndVerges) {
  const TrackLayout& l = layout();
  const TrackTerrain t = Terrain();
  const CentreLine& c = l.centre;
  int worst = 0;
  float closest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 0; i < 2 * c.size(); ++i) {
    const CentreSample s = c.At(c.step() * static_cast<float>(i) * 0.5f);
    const float half = Corridor(l, (i / 2) % c.size());
    for (float x = -half; x <= half; x += 0.5f) {
      const Vec3 p = s.position + s.right * x;
      const float gap = s.position.y - t.HeightAt(p.x, p.z);
      if (gap < closest) {
        closest = gap;
        worst = static_cast<int>(i);
      }
    }
  }
  EXPECT_GE(closest, 0.04f) << "half-sample " << worst;
}

TEST_P(TrackTerrainTest, IsThePlainFarFromTheRoad) {
  const TrackLayout& l = layout();
  const TrackTerrain t = Terrain();
  const CentreLine& c = l.centre;
  int far = 0;
  for (int row = 0; row <= t.rows; ++row) {
    for (int col = 0; col <= t.columns; ++col) {
      const float x = t.x0 + t.cell * static_cast<float>(col);
      const float z = t.z0 + t.cell * static_cast<float>(row);
      float beyond = std::numeric_limits<float>::infinity();
      for (std::size_t i = 0; i < c.size(); ++i) {
        const float d = std::hypot(c[i].position.x - x, c[i].position.z - z);
        beyond = std::min(beyond, d - Corridor(l, i));
      }
      if (beyond < kTerrainBlendDistance + 1) continue;
      ++far;
      ASSERT_EQ(t.VertexHeight(col, row), t.plain) << "at " << x << ", " << z;
    }
  }
  EXPECT_GT(far, 0);
  // Nothing anywhere under the plain, and the plain outside the grid.
  for (float h : t.heights)
    ASSERT_GE(h, t.plain);
  EXPECT_EQ(t.HeightAt(t.x0 - 10, t.z0 - 10), t.plain);
  EXPECT_EQ(t.plain, l.groundHeight);
}

TEST_P(TrackTerrainTest, MeshIsBoundedAndMatchesTheHeights) {
  const TrackTerrain t = Terrain();
  const std::shared_ptr<const MeshData> mesh = t.Mesh();
  ASSERT_TRUE(mesh);
  EXPECT_LE(mesh->triangleCount(), kTerrainMaxTriangles);
  EXPECT_LE(t.cell, 8.0f);
  // It covers the flat ground's extent.
  const TrackLayout& l = layout();
  const float margin = track().spec.ground.margin;
  EXPECT_LE(t.x0, l.boundsMin.x - margin + 1e-3f);
  EXPECT_LE(t.z0, l.boundsMin.z - margin + 1e-3f);
  EXPECT_GE(t.x0 + t.cell * static_cast<float>(t.columns), l.boundsMax.x + margin - 1e-3f);
  EXPECT_GE(t.z0 + t.cell * static_cast<float>(t.rows), l.boundsMax.z + margin - 1e-3f);
  for (std::size_t k = 0; k < mesh->indices.size(); k += 3) {
    const Vec3 a = mesh->vertices[mesh->indices[k]], b = mesh->vertices[mesh->indices[k + 1]];
    const Vec3 c = mesh->vertices[mesh->indices[k + 2]];
    ASSERT_GT(Cross(b - a, c - a).y, 0) << "triangle " << k / 3 << " faces down";
    // The drawn triangles are the ones HeightAt reads.
    const Vec3 mid = (a + b + c) * (1.0f / 3);
    ASSERT_NEAR(t.HeightAt(mid.x, mid.z), mid.y, 1e-3f) << "triangle " << k / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackTerrainTest, ::testing::Range(0, kTrackCount));

// On the hilliest track the land climbs with the road: just past the wall at the highest
// sample it stands most of the way up the hill.
TEST(TrackTerrain, RisesWithTheHills) {
  ASSERT_TRUE(ShippedContent());
  const int n = HilliestTrack();
  const TrackLayout& l = ShippedTrack(n).layout;
  ASSERT_GT(l.maxHeight - l.minHeight, 10) << "track " << n;
  const TrackTerrain t = BuildTrackTerrain(l, ShippedTrack(n).spec.ground.margin);
  const CentreLine& c = l.centre;
  std::size_t top = 0;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i].position.y > c[top].position.y) top = i;
  }
  const float rise = c[top].position.y - t.plain;
  for (float side : {-1.0f, 1.0f}) {
    const Vec3 p = c[top].position + c[top].right * (side * (Corridor(l, top) + 6));
    EXPECT_GT(t.HeightAt(p.x, p.z) - t.plain, 0.6f * rise) << "side " << side;
  }
  EXPECT_GT(t.Mesh()->triangleCount(), 2u);
}

// A track whose road never leaves the plain's height keeps one flat quad.
TEST(TrackTerrain, FlatTrackKeepsAFlatPlain) {
  ASSERT_TRUE(ShippedContent());
  TrackLayout l = ShippedTrack(0).layout;
  std::vector<TrackControlPoint> points = ShippedTrack(0).spec.controlPoints;
  for (TrackControlPoint& p : points)
    p.position.y = 0;
  l.centre = CentreLine(points, l.centre.step());
  l.minHeight = l.maxHeight = 0;
  l.groundHeight = -0.05f;
  const TrackTerrain t = BuildTrackTerrain(l, 60);
  for (float h : t.heights)
    ASSERT_EQ(h, t.plain);
  const std::shared_ptr<const MeshData> mesh = t.Mesh();
  EXPECT_EQ(mesh->triangleCount(), 2u);
  for (const Vec3& v : mesh->vertices)
    EXPECT_EQ(v.y, -0.05f);
}

// The hilliest track's scene, built as a race loads it.
class HilliestScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShippedContent());
    log.StartCapture(false);
    RegisterGameScenes(engine, ShippedContent());
    ASSERT_TRUE(engine.LoadSceneNow(names::TrackSceneName(n)));
  }
  Log log;
  const int n = HilliestTrack();
  Engine engine{log, 7};
};

// The scene draws the land and collides with the flat plane, the same mesh as before.
TEST_F(HilliestScene, GroundKeepsItsFlatCollider) {
  Object* ground = engine.activeScene().Find("/Ground");
  ASSERT_NE(ground, nullptr);
  const TrackMeshes& m = ShippedContent()->tracks[n]->meshes();
  const MeshCollider* collider = ground->GetComponent<MeshCollider>();
  const MeshRenderer* renderer = ground->GetComponent<MeshRenderer>();
  ASSERT_NE(collider, nullptr);
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(collider->mesh(), m.ground);
  EXPECT_EQ(renderer->mesh(), m.terrain);
  EXPECT_NE(m.terrain, m.ground);
  ASSERT_EQ(m.ground->triangleCount(), 2u);
  for (const Vec3& v : m.ground->vertices)
    EXPECT_EQ(v.y, ShippedTrack(n).layout.groundHeight);
  EXPECT_EQ(renderer->color(), ShippedTrack(n).spec.ground.color);
}

// On the hills the decorations are drawn standing on the land; what they collide with stays on
// the plain, where it has always been.
TEST_F(HilliestScene, DecorationsAreDrawnOnTheLandAndCollideWhereTheyDid) {
  const Object* root = engine.activeScene().Find("/Decorations");
  ASSERT_NE(root, nullptr);
  const TrackAssets& assets = *ShippedContent()->tracks[n];
  const TrackLayout& layout = assets.track.layout;
  ASSERT_EQ(root->childCount(), layout.decorations.size());
  int lifted = 0;
  for (std::size_t i = 0; i < root->childCount(); ++i) {
    const Object& item = root->child(i);
    const DecorationPlacement& d = layout.decorations[i];
    const Vec3 at = item.transform().position();
    EXPECT_NEAR(Distance(at, d.position), 0, 1e-3f) << "colliders where they were";
    const float land = assets.meshes().land->HeightAt(d.position.x, d.position.z);
    for (std::size_t k = 0; k < item.childCount(); ++k) {
      const Object& part = item.child(k);
      const MeshRenderer* own = part.GetComponent<MeshRenderer>();
      const Object* drawn = part.FindChild("Drawn");
      if (land - d.position.y <= 0.01f) {
        EXPECT_EQ(drawn, nullptr);
        continue;
      }
      ASSERT_NE(drawn, nullptr) << part.Path();
      ASSERT_NE(own, nullptr);
      EXPECT_FALSE(own->enabled()) << "drawn once, on the land";
      EXPECT_NEAR(drawn->transform().position().y - part.transform().position().y,
                  land - d.position.y, 1e-3f);
      ++lifted;
    }
  }
  EXPECT_GT(lifted, 10) << "the hilliest track has decorations on its hills";
}

}  // namespace
}  // namespace gridline
