// Layers told not to touch: solids pass through each other and triggers stay silent.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr int kCars = 11, kRoad = 8, kGround = 10;

// A box dropped onto a road slab above a ground slab: where it comes to rest tells which of
// the two it met. The rule is set before the drop, or after the box has settled on the road.
TEST(PhysicsLayers, IgnoredLayersPassThroughEachOther) {
  struct Case {
    const char* name;
    int ignoreWith;  // -1: none
    bool afterSettling;
    float restsOn;  // top of the slab it ends on
  };
  for (const Case c : {Case{"no rule", -1, false, 2}, Case{"road ignored", kRoad, false, 0},
                       Case{"road ignored once settled", kRoad, true, 0},
                       Case{"ground ignored", kGround, false, 2}}) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    f.StaticBox("Road", {0, 1.5f, 0}, {20, 1, 20}).SetLayer(kRoad);
    f.StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100}).SetLayer(kGround);
    Object& car = f.BoxBody("Car", {0, 4, 0});
    car.SetLayer(kCars);
    if (c.ignoreWith >= 0 && !c.afterSettling) f.world().IgnoreLayerCollision(kCars, c.ignoreWith);
    f.Steps(150);
    if (c.ignoreWith >= 0 && c.afterSettling) {
      ASSERT_NEAR(car.transform().position().y, 2.5f, 0.05f);
      f.world().IgnoreLayerCollision(c.ignoreWith, kCars);
      f.Steps(150);
    }
    EXPECT_NEAR(car.transform().position().y, c.restsOn + 0.5f, 0.05f);
  }
}

TEST(PhysicsLayers, TheRuleGoesBothWaysAndCanBeLifted) {
  PhysicsFixture f;
  EXPECT_TRUE(f.world().LayersCollide(kCars, kRoad));
  f.world().IgnoreLayerCollision(kRoad, kCars);
  EXPECT_FALSE(f.world().LayersCollide(kCars, kRoad));
  EXPECT_FALSE(f.world().LayersCollide(kRoad, kCars));
  EXPECT_TRUE(f.world().LayersCollide(kCars, kGround));
  EXPECT_TRUE(f.world().LayersCollide(kCars, kCars));
  f.world().IgnoreLayerCollision(kCars, kRoad, false);
  EXPECT_TRUE(f.world().LayersCollide(kRoad, kCars));
}

TEST(PhysicsLayers, ATriggerOnAnIgnoredLayerHearsNothing) {
  PhysicsFixture f;
  Object& gate = f.StaticBox("Gate", {0, 5, 0}, {4, 1, 4}, true);
  gate.SetLayer(kRoad);
  TriggerLog& log = gate.AddComponent<TriggerLog>();
  Object& ball = f.SphereBody("Ball", {0, 10, 0});
  ball.SetLayer(kCars);
  f.world().IgnoreLayerCollision(kCars, kRoad);
  f.Steps(100);
  EXPECT_LT(ball.transform().position().y, 4.0f);
  EXPECT_EQ(log.count, 0);
}

}  // namespace
}  // namespace gridline::testing
