// On every shipped track, wheel-like rays over the whole lap and across the whole corridor (road,
// kerbs, verges, walls, the posts by the gate) hit what Bullet's own ray test hits, to the bit,
// whether the grid of the level's triangles answers them or Bullet does; only on the seam
// between road and verge may the two name different surfaces at the same point.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/game_scenes.hpp"
#include "content/shipped_content.hpp"
#include "content/track_assets.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/scene_names.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

class TrackSurfaceCasts : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ShippedContent());
    log.StartCapture(false);
    RegisterGameScenes(engine, ShippedContent());
    ASSERT_TRUE(engine.LoadSceneNow(names::TrackSceneName(GetParam())));
  }
  Log log;
  Engine engine{log, 7};
};

TEST_P(TrackSurfaceCasts, HitWhatBulletHits) {
  const TrackLayout& l = ShippedContent()->tracks[GetParam()]->track.layout;
  PhysicsWorld& world = engine.activeScene().physics();
  world.SyncTransforms();
  int rays = 0, hits = 0, mismatches = 0, seams = 0;
  for (float d = 0; d < l.centre.length(); d += 1.7f) {
    const CentreSample s = l.centre.At(d);
    const float reach = s.width * 0.5f + l.vergeWidth + l.wallThickness + 1;
    // Every 0.23 m across, and a hair either side of the road's edges, where the road's and
    // the verge's triangles meet and a ray may land just outside both.
    std::vector<float> across;
    for (float x = -reach; x <= reach; x += 0.23f)
      across.push_back(x);
    for (const float side : {-1.0f, 1.0f}) {
      for (const float hair : {-2e-3f, -1e-3f, -4e-4f, -1e-4f, 0.0f, 1e-4f, 4e-4f, 1e-3f, 2e-3f})
        across.push_back(side * (s.width * 0.5f + hair));
    }
    for (const float x : across) {
      // Straight down and leaning, as a wheel on a rolling or pitching car casts.
      const Vec3 top = s.position + s.right * x + Vec3::Up() * 0.8f;
      for (const Vec3 lean : {Vec3{}, s.right * 0.15f, s.forward * 0.2f}) {
        const Vec3 bottom = top - Vec3::Up() * 1.2f + lean;
        RaycastHit fast, slow;
        world.SetSurfaceCasts(true);
        const bool a = world.Linecast(top, bottom, fast);
        world.SetSurfaceCasts(false);
        const bool b = world.Linecast(top, bottom, slow);
        ++rays;
        hits += a ? 1 : 0;
        const bool same =
            a == b && (!a || (fast.collider == slow.collider && fast.distance == slow.distance &&
                              fast.normal == slow.normal));
        if (same) continue;
        // A ray a hair outside the road's edge can meet the road's triangle within the ray
        // test's edge tolerance and the verge's a few hundred nanometres further on; Bullet's
        // walk sometimes reports the verge there. The same place on either surface.
        const bool seam = a && b && std::fabs(fast.distance - slow.distance) < 1e-5f &&
                          Dot(fast.normal, slow.normal) > 0.999f;
        if (seam) {
          ++seams;
        } else if (++mismatches <= 5) {
          ADD_FAILURE() << "at " << d << " m, " << x
                        << " m across: " << (a ? fast.collider->object().name() : "nothing")
                        << " at " << fast.distance << " against "
                        << (b ? slow.collider->object().name() : "nothing") << " at "
                        << slow.distance;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rays << " rays";
  EXPECT_LE(seams, rays / 10000) << "of " << rays << " rays";
  EXPECT_GT(hits, rays / 2);  // the rays do reach the surfaces
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackSurfaceCasts, ::testing::Range(0, kTrackCount));

}  // namespace
}  // namespace gridline
