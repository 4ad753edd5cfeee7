// Ray and line casts: closest hit, layers and masks, triggers, colliders coming and going.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace gridline::testing {
namespace {

// Places walls, balls and cars in a PhysicsFixture world, casts at them and checks which collider
// is met first and how far away. A cast returns whether it hit and fills in the RaycastHit it is
// given, so the hit is read only once a hit is known or expected. Distances run to the near face:
// a wall 1 deep centred at z 5 is met at 4.5. After a wall is moved, a sync or a frame comes
// before the next cast; layer and enabled changes are cast against at once. LayerCase is one row
// of the layer table that PhysicsCastLayers runs.
struct LayerCase {
  int layer;
  std::uint32_t mask;
  bool hit;
  // GoogleTest finds this by argument lookup and uses it to name the row when a case fails; the
  // mask is in hex so its bits can be read.
  friend void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << "layer " << c.layer << ", mask " << std::hex << c.mask;
  }
};

class PhysicsCastLayers : public ::testing::TestWithParam<LayerCase> {};

TEST_P(PhysicsCastLayers, MaskAndIgnoreLayer) {
  const LayerCase& c = GetParam();
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
  wall.SetLayer(c.layer);
  RaycastHit hit;
  EXPECT_EQ(f.world().Linecast({0, 0, 0}, {0, 0, 10}, hit, c.mask), c.hit);
  // The same stretch of wall by the other entry point, as both must treat the mask alike. It
  // reuses hit, so the collider checked below is the one this cast found.
  EXPECT_EQ(f.world().Raycast({0, 0, 0}, {0, 0, 1}, 100, hit, c.mask), c.hit);
  if (c.hit) {
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
  }
}

// Layer 2 is missed even when the mask is its own bit, so a mask cannot ask for it back. Layer 31
// tries the top bit of the mask, and an empty mask meets nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, PhysicsCastLayers,
    ::testing::Values(LayerCase{0, kAllLayers, true}, LayerCase{0, LayerBit(0), true},
                      LayerCase{0, LayerBit(1), false}, LayerCase{2, kAllLayers, false},
                      LayerCase{2, LayerBit(2), false}, LayerCase{8, LayerBit(8), true},
                      LayerCase{8, LayerBit(9), false}, LayerCase{8, ~LayerBit(8), false},
                      LayerCase{8, LayerBit(8) | LayerBit(2), true},
                      LayerCase{31, LayerBit(31), true}, LayerCase{5, 0, false}));

TEST(PhysicsCast, LayerIsReadAtCastTime) {
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  EXPECT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 10}, hit));
  // No sync or frame follows the change, so the next cast must read the layer from the object as
  // it is now.
  wall.SetLayer(kIgnoreRaycastLayer);
  EXPECT_FALSE(f.world().Linecast({0, 0, 0}, {0, 0, 10}, hit));
  wall.SetLayer(5);
  EXPECT_FALSE(f.world().Linecast({0, 0, 0}, {0, 0, 10}, hit, LayerBit(4)));
  EXPECT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 10}, hit, LayerBit(5)));
}

TEST(PhysicsCast, ClosestHitWinsWithPointNormalAndDistance) {
  PhysicsFixture f;
  // The nearest wall is made second of the three, so neither the first nor the last one added can
  // pass for the closest.
  f.StaticBox("Far", {0, 0, 20}, {4, 4, 1});
  Object& near = f.StaticBox("Near", {0, 0, 5}, {4, 4, 1});
  f.StaticBox("Middle", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(f.world().Raycast({0, 1, 0}, {0, 0, 2}, 100, hit));
  EXPECT_EQ(hit.collider, near.GetComponent<Collider>());
  // The direction has length 2, yet the distance is in world units: 4.5, not the 2.25 that
  // counting in direction lengths would give.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(Distance(hit.point, {0, 1, 4.5f}), 0, 1e-3f);
  EXPECT_NEAR(Distance(hit.normal, {0, 0, -1}), 0, 1e-3f);
  // From the other side the far wall is nearest.
  ASSERT_TRUE(f.world().Linecast({0, 1, 30}, {0, 1, 0}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Far");
  // From z 30 to the far wall's other face at 20.5.
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST(PhysicsCast, MaxDistanceIsRespected) {
  PhysicsFixture f;
  f.StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  // The face is at 4.5, so the two lengths fall just short of it and just past it.
  EXPECT_FALSE(f.world().Raycast({0, 0, 0}, {0, 0, 1}, 4.4f, hit));
  EXPECT_TRUE(f.world().Raycast({0, 0, 0}, {0, 0, 1}, 4.6f, hit));
  // A direction of no length is a plain miss, although it cannot be normalised.
  EXPECT_FALSE(f.world().Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
  EXPECT_FALSE(f.world().Raycast({0, 0, 0}, {0, 0, -1}, 100, hit));
}

TEST(PhysicsCast, MeshGroundAndSphere) {
  PhysicsFixture f;
  Object& ground = f.MeshGround();
  Object& ball = f.SphereBody("Ball", {3, 2, 0}, 1);
  RaycastHit hit;
  ASSERT_TRUE(f.world().Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_NEAR(Distance(hit.normal, {0, 1, 0}), 0, 1e-3f);
  ASSERT_TRUE(f.world().Raycast({3, 10, 0}, {0, -1, 0}, 100, hit));
  EXPECT_EQ(hit.collider, ball.GetComponent<Collider>());
  // The hit names the collider, and the collider leads on to the body that carries it.
  EXPECT_EQ(hit.collider->attachedRigidbody(), ball.GetComponent<RigidBody>());
  // The ball's top is at y 3, so 10 - 3 = 7. The round surface gets ten times the tolerance of the
  // flat ground.
  EXPECT_NEAR(hit.distance, 7, 1e-2f);
}

TEST(PhysicsCast, TriggersOnlyWhenAskedFor) {
  PhysicsFixture f;
  Object& zone = f.StaticBox("Zone", {0, 0, 5}, {4, 4, 1}, true);
  Object& wall = f.StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
  // The last argument lets triggers count, and the zone is then the nearer of the two.
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit, kAllLayers, true));
  EXPECT_EQ(hit.collider, zone.GetComponent<Collider>());
  // Asking for triggers does not lift the ignored layer: the zone drops out again and the wall
  // behind it answers.
  zone.SetLayer(kIgnoreRaycastLayer);
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit, kAllLayers, true));
  EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
}

TEST(PhysicsCast, DisabledOrInactiveColliderIsNotHit) {
  PhysicsFixture f;
  Object& near = f.StaticBox("Near", {0, 0, 5}, {4, 4, 1});
  f.StaticBox("Far", {0, 0, 10}, {4, 4, 1});
  RaycastHit hit;
  // A miss gives "none", so the collider is not read unless the cast hit something.
  auto first = [&] {
    return f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit) ? hit.collider->object().name()
                                                          : std::string("none");
  };
  EXPECT_EQ(first(), "Near");
  near.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_EQ(first(), "Far");
  near.GetComponent<Collider>()->SetEnabled(true);
  EXPECT_EQ(first(), "Near");
  // Switching off the whole object must hide its collider just as switching off the component
  // does, and switching it on must bring it back.
  near.SetActive(false);
  EXPECT_EQ(first(), "Far");
  near.SetActive(true);
  EXPECT_EQ(first(), "Near");
}

TEST(PhysicsCast, DestroyedObjectLeavesTheWorld) {
  PhysicsFixture f;
  Object& car = f.BoxBody("Car", {0, 0, 5}, {2, 2, 2});
  // Without this the car would start to fall during the frame below.
  Body(car).SetUseGravity(false);
  f.StaticBox("Far", {0, 0, 10}, {4, 4, 1});
  f.Frame();
  RaycastHit hit;
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Car");
  // Destroyed outside a frame, so the very next cast must already see past it, with no step in
  // between.
  f.engine.Destroy(car);
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Far");
  f.Steps(3);
  EXPECT_EQ(f.world().bodyCount(), 0u);
  // The one left is the far wall's, which has a collider but no body and so does not show in
  // bodyCount.
  EXPECT_EQ(f.world().colliderCount(), 1u);
}

TEST(PhysicsCast, DestroyedInsideAFrameGoesAtFrameEnd) {
  PhysicsFixture f;
  f.StaticBox("Near", {0, 0, 5}, {4, 4, 1});
  f.StaticBox("Far", {0, 0, 10}, {4, 4, 1});
  // Destroys the near wall from within Update, while the frame is still running. The null check
  // lets later updates find nothing and carry on.
  class Wrecker : public Behaviour<Wrecker> {
   public:
    void Update() override {
      if (Object* o = scene().FindByName("Near")) engine().Destroy(*o);
    }
  };
  f.engine.CreateObject("Wrecker").AddComponent<Wrecker>();
  f.Frame();
  RaycastHit hit;
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Far");
}

// Parts of one body on different layers: the mask picks the part, not the body.
TEST(PhysicsCast, PartsOfABodyAreFilteredOneByOne) {
  PhysicsFixture f;
  Object& car = f.engine.CreateObject("Car");
  car.AddComponent<RigidBody>().SetKinematic(true);
  Object& shell = f.scene().CreateObject("Shell", &car);
  // Each part is placed before it gets its collider, and the casts below run without a sync.
  shell.transform().SetLocalPosition({0, 0, 5});
  shell.AddComponent<BoxCollider>(Vec3{2, 2, 1});
  shell.SetLayer(kIgnoreRaycastLayer);
  Object& chassis = f.scene().CreateObject("Chassis", &car);
  chassis.transform().SetLocalPosition({0, 0, 8});
  chassis.AddComponent<BoxCollider>(Vec3{2, 2, 1});
  chassis.SetLayer(9);
  RaycastHit hit;
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Chassis");
  // The shell's face at 4.5 is passed over, and the chassis at 8 is met at 7.5. Both parts belong
  // to the one body on their parent.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_EQ(hit.collider->attachedRigidbody(), car.GetComponent<RigidBody>());
  // Without layer 9 only the shell is left, and its layer is ignored, so the body as a whole is
  // missed.
  EXPECT_FALSE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit, ~LayerBit(9)));
  shell.SetLayer(0);
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Shell");
}

TEST(PhysicsCast, CastsSeeMovesAfterTheStepOrASync) {
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 5}, {4, 4, 1});
  RaycastHit hit;
  wall.transform().SetLocalPosition({0, 0, 8});
  f.world().SyncTransforms();
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  wall.transform().SetLocalPosition({0, 0, 3});
  // A frame brings the move into the physics world too, with no explicit sync.
  f.Frame();
  ASSERT_TRUE(f.world().Linecast({0, 0, 0}, {0, 0, 20}, hit));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(PhysicsCast, FallingBodyIsHitWhereItIs) {
  PhysicsFixture f;
  f.BoxGround();
  Object& box = f.BoxBody("Box", {0, 5, 0});
  f.Seconds(3);
  RaycastHit hit;
  ASSERT_TRUE(f.world().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, box.GetComponent<Collider>());
  // The box has come to rest with its top 1 above the ground at y 0; the tolerance allows for how
  // it settles.
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

}  // namespace
}  // namespace gridline::testing

namespace gridline::testing {
namespace {

TEST(PhysicsCast, ALineCastAgainstChosenBodiesSeesThoseAlone) {
  PhysicsFixture f;
  // Stands between the start and both bodies on the line, so a cast that looked at more than the
  // chosen bodies would stop here.
  f.StaticBox("Wall", {0, 1, 4}, {6, 2, 1});
  Object& a = f.BoxBody("A", {0, 1, 10}, {2, 2, 2}, 1, true);
  Object& b = f.BoxBody("B", {0, 1, 20}, {2, 2, 2}, 1, true);
  Object& off = f.BoxBody("Aside", {8, 1, 15}, {2, 2, 2}, 1, true);
  f.world().SyncTransforms();
  RaycastHit hit;
  // The whole world: the wall first.
  ASSERT_TRUE(f.world().Linecast({0, 1, 0}, {0, 1, 30}, hit));
  EXPECT_EQ(hit.collider->object().name(), "Wall");

  struct Case {
    std::vector<const RigidBody*> bodies;
    std::uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  // An empty list means no bodies, not the whole world. The body named Aside spans x 7 to 9, well
  // off a line that runs along x 0.
  const std::vector<Case> cases = {
      {{&Body(a), &Body(b)}, kAllLayers, "A"},  // closest of the chosen, the wall unseen
      {{&Body(b), &Body(a)}, kAllLayers, "A"},  // whatever the order
      {{&Body(b)}, kAllLayers, "B"},
      {{&Body(off)}, kAllLayers, nullptr},  // its bounds are off the line
      {{}, kAllLayers, nullptr},
      {{&Body(a), &Body(b)}, kAllLayers & ~LayerBit(0), nullptr},  // the layer mask still holds
  };
  for (const Case& c : cases) {
    RaycastHit h;
    const bool found = f.world().Linecast({0, 1, 0}, {0, 1, 30}, h, c.bodies, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found) << c.expected;
    EXPECT_EQ(h.collider->object().name(), c.expected);
    // The bodies are 2 deep, so their near faces are 1 before the centres: 9 for A at 10, 19 for B
    // at 20. The std::string makes this compare text, not pointers.
    EXPECT_NEAR(h.distance, std::string(c.expected) == "A" ? 9 : 19, 1e-3f);
  }
}

}  // namespace
}  // namespace gridline::testing
