// Line casts at chosen bodies answer boxes in closed form. Bullet's iterative cast, which the
// world's casts use, stops within a millimetre short of a box's surface (its flat faces, rounded
// edges and corners alike), so its hit must lie between ours on the box and ours on the box
// grown by that millimetre (give or take its rounding), on the same part.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/layer_mask.hpp"

namespace gridline::testing {
namespace {

constexpr int kTwinLayer = 9;
constexpr float kGrowth = 0.001f;  // how far short of the surface Bullet's cast may stop
constexpr float kSlack = 5e-4f;    // and the rounding of its distances on top

// A turned car of two boxes, its shell and a bar across its front, and a twin of it grown by
// kGrowth all round on a layer of its own.
struct BoxCastScene : PhysicsFixture {
  BoxCastScene() {
    car = &Car("Car", 0);
    twin = &Car("Twin", kGrowth);
    twin->SetLayer(kTwinLayer);
    twin->FindChild("Bar")->SetLayer(kTwinLayer);
    world().SyncTransforms();
  }
  Object& Car(const char* name, float grow) {
    Object& o = BoxBody(name, kCentre, Vec3{2, 1.4f, 4.4f} + Vec3::One() * (2 * grow), 1000, true);
    o.transform().SetRotation(Quat::Euler(6, 35, -4));
    Object& bar = engine.CreateObject("Bar");
    bar.SetParent(&o, false);
    bar.transform().SetLocalPosition({0, 0.3f, 2.3f});
    bar.AddComponent<BoxCollider>(Vec3{2.4f, 0.2f, 0.2f} + Vec3::One() * (2 * grow));
    return o;
  }
  static constexpr Vec3 kCentre{1, 2, 3};
  Object* car = nullptr;
  Object* twin = nullptr;
};

TEST(BoxCasts, MeetBoxesWithinBulletsMillimetre) {
  BoxCastScene s;
  PhysicsWorld& w = s.world();
  const std::vector<const RigidBody*> car = {&Body(*s.car)}, twin = {&Body(*s.twin)};
  const std::uint32_t notTwin = kAllLayers & ~LayerBit(kTwinLayer);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1);
  int hits = 0, misses = 0, rounded = 0, bar = 0;
  for (int n = 0; n < 20000; ++n) {
    // From all round the car, outside the sphere round it, to points in and near it.
    Vec3 dir{unit(rng), unit(rng), unit(rng)};
    if (Magnitude(dir) < 0.1f) continue;
    const Vec3 from = BoxCastScene::kCentre + Normalized(dir) * (4.4f + 1.6f * unit(rng));
    const Vec3 to = BoxCastScene::kCentre + Vec3{2 * unit(rng), 1.5f * unit(rng), 3 * unit(rng)};
    RaycastHit bullet, ours, grown;
    const bool b = w.Linecast(from, to, bullet, notTwin);
    const bool o = w.Linecast(from, to, ours, car);
    const bool g = w.Linecast(from, to, grown, twin);
    SCOPED_TRACE(::testing::Message() << "segment " << n);
    // What ours meets, Bullet meets; what Bullet meets, ours meets grown.
    ASSERT_TRUE(b || !o);
    ASSERT_TRUE(g || !b);
    if (!b) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_LE(bullet.distance, (o ? ours.distance : 1e9f) + kSlack);
    EXPECT_GE(bullet.distance, grown.distance - kSlack);
    if (!o) continue;
    EXPECT_EQ(ours.collider, bullet.collider);
    EXPECT_NEAR(Magnitude(ours.normal), 1, 1e-4f);
    EXPECT_LT(Dot(ours.normal, to - from), 0);
    // Bullet's normal is taken where it stopped, off the surface.
    EXPECT_GT(Dot(ours.normal, bullet.normal), 0.95f);
    // Where on the box: off the flat of its faces, the normal leans off every face's.
    const Vec3 local = s.car->transform().InverseTransformDirection(ours.normal);
    if (std::fmax(std::fabs(local.x), std::fmax(std::fabs(local.y), std::fabs(local.z))) < 0.999f)
      ++rounded;
    if (ours.collider->object().name() == "Bar") ++bar;
  }
  // The segments reached every case.
  EXPECT_GT(hits, 5000);
  EXPECT_GT(misses, 5000);
  EXPECT_GT(rounded, 50);
  EXPECT_GT(bar, 50);
}

// Bullet's cast from inside a box hits at once or not at all, as its iterations go; the AI was
// tuned with that, so such a segment is left to Bullet.
TEST(BoxCasts, FromInsideGiveBulletsAnswer) {
  BoxCastScene s;
  PhysicsWorld& w = s.world();
  const std::vector<const RigidBody*> car = {&Body(*s.car)};
  const std::uint32_t notTwin = kAllLayers & ~LayerBit(kTwinLayer);
  const Transform& t = s.car->transform();
  struct Case {
    const char* where;
    Vec3 from;  // in the car's frame
  };
  const Case cases[] = {
      {"centre", {0, 0, 0}},
      {"under the roof", {0.3f, 0.69f, -1}},
      {"in the rounded corner", {0.98f, 0.68f, 2.18f}},
      {"in the bar", {1.1f, 0.3f, 2.35f}},
  };
  int hits = 0;
  for (const Case& c : cases) {
    for (const Vec3 to : {Vec3{0, 0, 9}, Vec3{0, 9, 0}, Vec3{-9, -1, -3}, Vec3{4, -6, 5}}) {
      SCOPED_TRACE(c.where);
      RaycastHit bullet, ours;
      const bool b = w.Linecast(t.TransformPoint(c.from), t.TransformPoint(to), bullet, notTwin);
      ASSERT_EQ(w.Linecast(t.TransformPoint(c.from), t.TransformPoint(to), ours, car), b);
      if (!b) continue;
      ++hits;
      EXPECT_EQ(ours.distance, bullet.distance);
      EXPECT_EQ(ours.collider, bullet.collider);
    }
  }
  EXPECT_GT(hits, 0);
}

}  // namespace
}  // namespace gridline::testing
