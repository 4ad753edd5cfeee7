// Short casts answered from the grid of the level's static mesh triangles give exactly the hits
// of Bullet's own ray test: on the surface, on the edge two triangles share, beside and under
// things that are not the surface, and after the level's statics change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/layer_mask.hpp"

namespace gridline::testing {
namespace {

// Casts from `from` to `to` with the grid and without it, and expects the same answer.
void ExpectSameHit(PhysicsWorld& world, Vec3 from, Vec3 to, const RigidBody* ignore = nullptr,
                   std::uint32_t mask = kAllLayers) {
  RaycastHit fast, slow;
  world.SetSurfaceCasts(true);
  const bool hitFast = world.Linecast(from, to, fast, mask, false, ignore);
  world.SetSurfaceCasts(false);
  const bool hitSlow = world.Linecast(from, to, slow, mask, false, ignore);
  world.SetSurfaceCasts(true);
  ASSERT_EQ(hitFast, hitSlow);
  if (!hitFast) return;
  EXPECT_EQ(fast.collider, slow.collider)
      << fast.collider->object().name() << " against " << slow.collider->object().name();
  EXPECT_EQ(fast.distance, slow.distance);
  EXPECT_EQ(fast.point, slow.point);
  EXPECT_EQ(fast.normal, slow.normal);
}

// A tilted road of two triangles sharing the diagonal x = z, a verge beside it, a post standing
// on the road, a box car on it and a trigger over it.
struct SurfaceScene : PhysicsFixture {
  SurfaceScene() {
    auto road = std::make_shared<MeshData>();
    road->vertices = {{-20, 0, -20}, {20, 1, -20}, {20, 2, 20}, {-20, 1, 20}};
    road->indices = {0, 2, 1, 0, 3, 2};
    engine.CreateObject("Road").AddComponent<MeshCollider>(road);
    auto verge = std::make_shared<MeshData>();
    verge->vertices = {{20, 1, -20}, {30, 1, -20}, {30, 2, 20}, {20, 2, 20}};
    verge->indices = {0, 2, 1, 0, 3, 2};
    engine.CreateObject("Verge").AddComponent<MeshCollider>(verge);
    StaticBox("Post", {5, 1, -10}, {1, 4, 1});
    StaticBox("Zone", {-10, 1, 10}, {4, 4, 4}, true);
    car = &BoxBody("Car", {-10, 2, -10}, {2, 1, 4}, 1000, true);
    world().SyncTransforms();
  }
  Object* car = nullptr;
};

TEST(SurfaceCasts, GiveBulletsHitsEverywhereOnATinyLevel) {
  SurfaceScene s;
  PhysicsWorld& w = s.world();
  const RigidBody* car = &Body(*s.car);
  struct Ray {
    const char* what;
    Vec3 from, to;
    const RigidBody* ignore;
  };
  const Ray rays[] = {
      {"the road", {3, 5, 7}, {3, -5, 7}, nullptr},
      {"a wheel's short ray", {-4, 1.4f, 2}, {-4, 0.6f, 2.1f}, nullptr},
      {"the shared diagonal", {6, 4, 6}, {6, -2, 6}, nullptr},
      {"the road's edge by the verge", {20, 4, 0}, {20, -2, 0}, nullptr},
      {"the verge", {25, 4, 0}, {25, -2, 0}, nullptr},
      {"the post on the road", {5, 4, -10}, {5, -2, -10}, nullptr},
      {"beside the post", {5.6f, 4, -10}, {5.6f, -2, -10}, nullptr},
      {"the car", {-10, 4, -10}, {-10, -2, -10}, nullptr},
      {"through the car it starts in", {-10, 2, -10}, {-10, -2, -10}, car},
      {"through the trigger", {-10, 4, 10}, {-10, -2, 10}, nullptr},
      {"a tilted ray", {0, 3, 0}, {1, -1, 1.5f}, nullptr},
      {"a long ray", {-19, 5, -19}, {19, -1, 19}, nullptr},
      {"off the level", {40, 4, 0}, {40, -2, 0}, nullptr},
      {"half off the level", {19.9f, 4, -20.1f}, {20.1f, -2, -19.9f}, nullptr},
      {"short of the road", {3, 5, 7}, {3, 4, 7}, nullptr},
  };
  for (const Ray& r : rays) {
    SCOPED_TRACE(r.what);
    ExpectSameHit(w, r.from, r.to, r.ignore);
  }
  // Along both triangles' shared edge at many places, where the order of the tests decides.
  for (int k = -19; k <= 19; ++k) {
    SCOPED_TRACE("on the diagonal at " + std::to_string(k));
    const float x = static_cast<float>(k) + 0.37f;
    ExpectSameHit(w, {x, 4, x}, {x, -2, x});
  }
}

TEST(SurfaceCasts, FollowTheLevelWhenItsStaticsChange) {
  SurfaceScene s;
  PhysicsWorld& w = s.world();
  RaycastHit hit;
  ASSERT_TRUE(w.Linecast({0, 5, 5}, {0, -5, 5}, hit));  // the grid is built here
  EXPECT_EQ(hit.collider->object().name(), "Road");

  Object& post = *s.scene().Find("/Post");
  post.transform().SetLocalPosition({0, 1, 5});
  w.SyncTransforms();
  ASSERT_TRUE(w.Linecast({0, 5, 5}, {0, -5, 5}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Post");
  ExpectSameHit(w, {0, 5, 5}, {0, -5, 5});

  s.engine.CreateObject("Plank").AddComponent<MeshCollider>(FlatMesh(3, 1.9f));
  w.SyncTransforms();
  ExpectSameHit(w, {-1, 5, -1}, {-1, -5, -1});
  ASSERT_TRUE(w.Linecast({-1, 5, -1}, {-1, -5, -1}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Plank");

  s.scene().Find("/Road")->SetLayer(kIgnoreRaycastLayer);
  ExpectSameHit(w, {3, 5, 7}, {3, -5, 7});
  EXPECT_FALSE(w.Linecast({3, 5, 7}, {3, -5, 7}, hit));
}

// Bodies keep sending a cast Bullet's way wherever they are now: moved by game code, dropped,
// taken out and put back, among a crowd of others. The bodies' bounds that the casts and the
// box query read are Bullet's own at every turn.
TEST(SurfaceCasts, FollowTheBodiesAsTheyComeMoveAndGo) {
  SurfaceScene s;
  PhysicsWorld& w = s.world();
  std::vector<const RigidBody*> crowd;
  for (int i = 0; i < 20; ++i) {
    Object& o =
        s.BoxBody("Crate" + std::to_string(i), {-18.0f + 1.8f * i, 3, 18}, {1, 1, 1}, 10, true);
    crowd.push_back(&Body(o));
  }
  const RigidBody* car = &Body(*s.car);
  crowd.push_back(car);
  w.SyncTransforms();
  const Vec3 spot{8, 5, 0}, below{8, -5, 0};
  std::vector<const RigidBody*> near;
  const auto carOverSpot = [&] {
    w.BodiesInBox(spot - Vec3{1, 6, 1}, spot + Vec3{1, 1, 1}, crowd, near);
    return std::find(near.begin(), near.end(), car) != near.end();
  };
  RaycastHit hit;
  ASSERT_TRUE(w.Linecast(spot, below, hit));
  EXPECT_EQ(hit.collider->object().name(), "Road");
  EXPECT_FALSE(carOverSpot());

  // Moved by game code: Bullet has it there once the transforms are pushed.
  s.car->transform().SetPosition({8, 3, 0});
  w.SyncTransforms();
  ExpectSameHit(w, spot, below);
  ASSERT_TRUE(w.Linecast(spot, below, hit));
  EXPECT_EQ(hit.collider->object().name(), "Car");
  EXPECT_TRUE(carOverSpot());

  // Taken out, then back.
  s.car->SetActive(false);
  ExpectSameHit(w, spot, below);
  ASSERT_TRUE(w.Linecast(spot, below, hit));
  EXPECT_EQ(hit.collider->object().name(), "Road");
  EXPECT_FALSE(carOverSpot());
  s.car->SetActive(true);
  ExpectSameHit(w, spot, below);
  EXPECT_TRUE(carOverSpot());

  // Falling under gravity, step by step.
  Body(*s.car).SetKinematic(false);
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE(step);
    s.Steps(1);
    ExpectSameHit(w, spot, below);
    ExpectSameHit(w, {8, 2.3f, 1.5f}, {8, 0, 1.5f});  // its roof once it has landed
  }
}

}  // namespace
}  // namespace gridline::testing
