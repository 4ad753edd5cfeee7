// Rigid bodies: gravity, landing, kinematic bodies, forces, copies, scene reloads.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.hpp"
#include "platform/physics/convex_collider.hpp"

namespace gridline::testing {
namespace {

TEST(PhysicsBody, FallsUnderGravityAtTheExpectedRate) {
  PhysicsFixture f;
  Object& ball = f.SphereBody("Ball", {0, 100, 0});
  f.Steps(50);  // one second
  // Semi-implicit Euler: v_n = -g n dt, y_n = y0 - g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(Body(ball).velocity().y, -9.81f, 1e-3f);
  // The drop is 9.81 * 0.0004 * 1275 = 5.003 m. The continuous formula g t^2 / 2 would give 4.905
  // m, far outside the tolerance, so this pins down the integration scheme as well as the gravity.
  EXPECT_NEAR(ball.transform().position().y, 100 - 9.81f * 0.02f * 0.02f * 50 * 51 / 2, 1e-3f);
  EXPECT_FLOAT_EQ(ball.transform().position().x, 0);
}

// The balls stand 5 m apart with radius 0.5, so they never touch. B is compared exactly, because
// without gravity nothing may add even a rounding error to it.
TEST(PhysicsBody, GravityCanBeChangedAndSwitchedOffPerBody) {
  PhysicsFixture f;
  Object& a = f.SphereBody("A", {0, 10, 0});
  Object& b = f.SphereBody("B", {5, 10, 0});
  Body(b).SetUseGravity(false);
  f.world().SetGravity({0, -2, 0});
  f.Steps(50);
  EXPECT_NEAR(Body(a).velocity().y, -2.0f, 1e-4f);
  EXPECT_EQ(Body(b).velocity().y, 0.0f);
  EXPECT_EQ(b.transform().position().y, 10.0f);
}

struct GroundCase {
  const char* name;
  bool mesh;
  // Given as a positive number; the test negates it to point the velocity down.
  float downSpeed;  // m/s at the start
  // Found by GoogleTest through argument-dependent lookup, so a failure shows the case's name
  // instead of the struct's raw bytes.
  friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsLanding : public ::testing::TestWithParam<GroundCase> {};

// A car-sized box dropped, or slammed down at car speeds, comes to rest on the ground.
TEST_P(PhysicsLanding, SettlesOnGroundWithoutTunnelling) {
  const GroundCase& c = GetParam();
  PhysicsFixture f;
  if (c.mesh) {
    f.MeshGround();
  } else {
    f.BoxGround();
  }
  Object& car = f.BoxBody("Car", {0, 3, 0}, {2, 1, 4}, 1200);
  // At 120 m/s one 0.02 s step covers 2.4 m, while the box slab is 1 m thick and the mesh has no
  // thickness at all. The bottom of the car starts 2.5 m up, so a check only at the end of steps
  // could miss the ground.
  Body(car).SetVelocity({0, -c.downSpeed, 0});
  f.Seconds(3);
  // The ground's top is at y = 0 and the box is 1 m high, so its centre rests at 0.5.
  EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(Magnitude(Body(car).velocity()), 0.05f);
  // Flat on its wheels (a slam onto a mesh may leave it turned about the vertical).
  EXPECT_GT(Dot(car.transform().up(), Vec3::Up()), 0.9998f);
}

INSTANTIATE_TEST_SUITE_P(
    Grounds, PhysicsLanding,
    ::testing::Values(GroundCase{"BoxDropped", false, 0}, GroundCase{"MeshDropped", true, 0},
                      GroundCase{"Box60", false, 60}, GroundCase{"Mesh60", true, 60},
                      GroundCase{"Box120", false, 120}, GroundCase{"Mesh120", true, 120}),
    [](const auto& info) { return std::string(info.param.name); });

struct WallCase {
  const char* name;
  bool sphere;
  Vec3 size;  // box size, or x = sphere radius
  float speed;
  friend void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsThinWall : public ::testing::TestWithParam<WallCase> {};

// At race speeds a step moves a body further than a thin wall is thick.
TEST_P(PhysicsThinWall, FastBodyDoesNotPassThrough) {
  const WallCase& c = GetParam();
  PhysicsFixture f;
  // Without gravity the body flies straight along z at y = 0, inside the wall's height of -2.5 to
  // 2.5.
  f.world().SetGravity({0, 0, 0});
  f.StaticBox("Wall", {0, 0, 20}, {20, 5, 0.2f});
  Object& body = c.sphere ? f.SphereBody("Wheel", {0, 0, 0}, c.size.x, 20)
                          : f.BoxBody("Car", {0, 0, 0}, c.size, 1200);
  // The wall is 0.2 m thick, but even the slowest case, 60 m/s, moves 1.2 m in a step. Unhindered,
  // that body would be at z = 60 after the second, so ending short of the wall's middle at z = 20
  // proves it was stopped.
  Body(body).SetVelocity({0, 0, c.speed});
  f.Seconds(1);
  EXPECT_LT(body.transform().position().z, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Bodies, PhysicsThinWall,
                         ::testing::Values(WallCase{"Car90", false, {2, 1.2f, 4}, 90},
                                           WallCase{"Wheel60", true, {0.35f, 0, 0}, 60},
                                           WallCase{"Wheel120", true, {0.35f, 0, 0}, 120},
                                           WallCase{"Crate80", false, {0.6f, 0.6f, 0.6f}, 80}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, KinematicFollowsItsTransformAndIsNotPushed) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& wall = f.BoxBody("Wall", {0, 0, 0}, {1, 4, 4}, 1, true);
  // The ram's front is at x = -2.5 and the wall's face at -0.5. At 20 m/s it moves 0.4 m a step,
  // so it hits after about five of the thirty steps, while the wall is still being moved.
  Object& ram = f.BoxBody("Ram", {-3, 0, 0}, {1, 1, 1}, 5000);
  Body(ram).SetVelocity({20, 0, 0});
  for (int i = 1; i <= 30; ++i) {
    wall.transform().SetLocalPosition({0, 0.01f * i, 0});
    f.Frame();
    // Compared exactly: the 5000 kg ram must not shift the 1 kg wall by anything, since a
    // kinematic body takes its place from its transform and not from contacts.
    ASSERT_EQ(wall.transform().position(), Vec3(0, 0.01f * i, 0)) << "step " << i;
  }
  EXPECT_EQ(wall.transform().rotation(), Quat{});
  EXPECT_LT(Body(ram).velocity().x, 1.0f);  // the ram bounced off
  // The two half-widths of 0.5 put the ram's centre at x = -1 on contact; the limit leaves 0.1 m
  // for overlap.
  EXPECT_LT(ram.transform().position().x, -0.9f);
}

TEST(PhysicsBody, KinematicPlatformCarriesADynamicBodyUp) {
  PhysicsFixture f;
  Object& lift = f.BoxBody("Lift", {0, -0.5f, 0}, {6, 1, 6}, 1, true);
  Object& crate = f.BoxBody("Crate", {0, 0.5f, 0});
  // Lets the crate settle on the lift, whose top starts at y = 0, before the motion begins.
  f.Steps(10);
  for (int i = 1; i <= 50; ++i) {
    lift.transform().SetLocalPosition({0, -0.5f + 0.02f * i, 0});  // 1 m/s up
    f.Frame();
  }
  f.Steps(10);
  // The lift rises 50 * 0.02 = 1 m, so its top ends at y = 1 and the centre of the 1 m crate half
  // a metre above that.
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f);
}

TEST(PhysicsBody, KinematicSwitchBothWaysKeepsTheBodyWorking) {
  PhysicsFixture f;
  f.BoxGround();
  Object& box = f.BoxBody("Box", {0, 10, 0});
  RigidBody& rb = Body(box);
  f.Steps(20);
  const float y = box.transform().position().y;
  EXPECT_LT(y, 10.0f);

  rb.SetKinematic(true);
  f.Steps(20);
  EXPECT_EQ(box.transform().position().y, y);  // gravity no longer moves it
  // The body must be counted once after a switch, neither dropped from the world nor added a
  // second time.
  EXPECT_EQ(f.world().bodyCount(), 1u);
  // A kinematic body is moved by writing its transform, and the place must hold through the
  // following steps. It is also where the fall has to start once the body is dynamic again.
  box.transform().SetLocalPosition({3, 5, 0});
  f.Steps(5);
  EXPECT_EQ(box.transform().position(), Vec3(3, 5, 0));

  rb.SetKinematic(false);
  f.Steps(10);
  EXPECT_LT(box.transform().position().y, 5.0f);  // falling again, from where it was put
  EXPECT_NEAR(box.transform().position().x, 3.0f, 1e-4f);
  f.Seconds(3);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);  // and lands
  EXPECT_EQ(f.world().bodyCount(), 1u);
}

TEST(PhysicsBody, TeleportKeepsVelocity) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& puck = f.SphereBody("Puck", {0, 0, 0});
  Body(puck).SetVelocity({5, 0, 0});
  f.Steps(5);
  puck.transform().SetLocalPosition({100, 0, 0});
  f.Frame();
  // The written position is taken over before the step and the kept velocity then acts from there:
  // 100 + 5 * 0.02 = 100.1.
  EXPECT_NEAR(puck.transform().position().x, 100 + 5 * kFixedStep, 1e-4f);
  EXPECT_NEAR(Body(puck).velocity().x, 5.0f, 1e-5f);
}

struct FreezeCase {
  const char* name;
  bool freeze;
  // Per-axis multiplier for rotation: 0 locks the axis, 1 leaves it free.
  Vec3 angularFactor;
  friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsFreeze : public ::testing::TestWithParam<FreezeCase> {};

// A spin on every axis plus an off-centre push: locked axes stay at zero, free ones turn.
TEST_P(PhysicsFreeze, LocksRotation) {
  const FreezeCase& c = GetParam();
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& box = f.BoxBody("Box", {0, 0, 0});
  RigidBody& rb = Body(box);
  // Drag would wear down the spin that the free axes are checked for.
  rb.SetAngularDrag(0);
  rb.SetFreezeRotation(c.freeze);
  rb.SetAngularFactor(c.angularFactor);
  rb.AddTorque({1, 2, 3}, ForceMode::VelocityChange);
  // The lever arm (0.5, 0.5, 0) crossed with the push (0, 0, 1) gives (0.5, -0.5, 0), so the push
  // twists about x and y but not z. The twist about y opposes the torque above, which is why the
  // check on free axes uses the absolute value.
  rb.AddForceAtPosition({0, 0, 1}, {0.5f, 0.5f, 0}, ForceMode::Impulse);
  f.Steps(10);
  const Vec3 w = rb.angularVelocity();
  const float turns[3] = {w.x, w.y, w.z};
  const float factor[3] = {c.angularFactor.x, c.angularFactor.y, c.angularFactor.z};
  for (int axis = 0; axis < 3; ++axis) {
    // Locked axes are compared with exact zero, as even a tiny leftover spin would add up to a
    // visible turn over time.
    if (c.freeze || factor[axis] == 0) {
      EXPECT_EQ(turns[axis], 0.0f) << "axis " << axis;
    } else {
      EXPECT_GT(std::fabs(turns[axis]), 0.5f) << "axis " << axis;
    }
  }
  if (c.freeze) {
    EXPECT_LT(AngleBetween(box.transform().rotation(), Quat{}), 1e-3f);
  }
  // An impulse of 1 on the default mass of 1 kg gives 1 m/s, whatever the rotation locks are.
  EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-4f);  // the push still moves it
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsFreeze,
                         ::testing::Values(FreezeCase{"Free", false, {1, 1, 1}},
                                           FreezeCase{"Frozen", true, {1, 1, 1}},
                                           FreezeCase{"YawOnly", false, {0, 1, 0}},
                                           FreezeCase{"NoRoll", false, {1, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, LinearFactorLocksAnAxisWithoutSlowingTheOthers) {
  PhysicsFixture f;
  Object& box = f.BoxBody("Box", {0, 10, 0});
  RigidBody& rb = Body(box);
  rb.SetLinearFactor({0.5f, 0, 1});  // no vertical motion, half as responsive sideways
  // Set after the factor, so the velocity along x must stay 3 although its factor is 0.5: the
  // factor scales the response to forces, not a velocity that was assigned. The 7 m/s along y must
  // not move the box at all.
  rb.SetVelocity({3, 7, 4});
  rb.SetMass(2);
  // If each change of mass applied the factor to the velocity again, x would fall from 3 to 1.5
  // and then to 0.75.
  rb.SetMass(3);  // settings changes must not keep scaling the velocity
  f.Steps(10);
  EXPECT_EQ(box.transform().position().y, 10.0f);
  EXPECT_NEAR(rb.velocity().x, 3.0f, 1e-5f);
  EXPECT_NEAR(rb.velocity().z, 4.0f, 1e-5f);
}

TEST(PhysicsBody, FreezingStopsARotationInProgress) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& box = f.BoxBody("Box", {0, 0, 0});
  Body(box).SetAngularVelocity({0, 3, 0});
  f.Steps(5);
  Body(box).SetFreezeRotation(true);
  // Taken after freezing. A spin of 3 rad/s left running would turn the box by about 0.3 rad over
  // the next five steps.
  const Quat at = box.transform().rotation();
  f.Steps(5);
  EXPECT_EQ(Body(box).angularVelocity(), Vec3{});
  EXPECT_LT(AngleBetween(box.transform().rotation(), at), 1e-3f);
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  // Force: 10 / 2 * 0.02 = 0.1. Acceleration leaves out the mass: 10 * 0.02 = 0.2. Impulse leaves
  // out the time: 10 / 2 = 5. VelocityChange leaves out both: 10.
  float expectedDv;  // m/s after one step, for 10 units on 2 kg
  friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsForceMode : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsForceMode, ChangesVelocityByTheRightAmountInOneStep) {
  const ForceCase& c = GetParam();
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& box = f.BoxBody("Box", {0, 0, 0}, Vec3::One(), 2);
  f.Frame();
  Body(box).AddForce({10, 0, 0}, c.mode);
  f.Frame();
  EXPECT_NEAR(Body(box).velocity().x, c.expectedDv, 1e-4f);
  // Were the force kept, the Force case would read 0.2 after this frame instead of 0.1.
  f.Frame();  // a force lasts one step only
  EXPECT_NEAR(Body(box).velocity().x, c.expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, PhysicsForceMode,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange,
                                                     10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, TorqueAccelerationIgnoresInertia) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& heavy = f.BoxBody("Heavy", {0, 0, 0}, {3, 3, 3}, 500);
  Body(heavy).SetAngularDrag(0);
  // A solid 3 m cube of 500 kg has an inertia of 500 * 9 / 6 = 750, so a plain torque of 5 would
  // give only about 0.00013 rad/s in one step. As an acceleration it gives 5 * 0.02 = 0.1.
  Body(heavy).AddTorque({0, 5, 0}, ForceMode::Acceleration);
  f.Frame();
  EXPECT_NEAR(Body(heavy).angularVelocity().y, 5 * kFixedStep, 1e-5f);
}

TEST(PhysicsBody, DragDecaysVelocityExponentially) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& box = f.BoxBody("Box", {0, 0, 0});
  Body(box).SetDrag(0.5f);
  Body(box).SetVelocity({10, 0, 0});
  f.Steps(100);  // two seconds
  // A drag of 0.5 per second over two seconds gives the exponent -1, so about 3.679 m/s remains.
  // Multiplying by 1 - 0.5 * 0.02 at each step would leave about 3.660, which the tolerance
  // rejects.
  EXPECT_NEAR(Body(box).velocity().x, 10 * std::exp(-1.0f), 1e-3f);
}

TEST(PhysicsBody, CentreOfMassIsWhereItWasSet) {
  PhysicsFixture f;
  Object& car = f.BoxBody("Car", {1, 2, 3});
  car.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  // The offset is in the object's own space, so the expected world point is the position plus the
  // rotated offset.
  Body(car).SetCenterOfMass({0, -0.25f, 0.5f});
  // Pushes the rotation written above into the physics world before the centre of mass is read,
  // without taking a step.
  f.world().SyncTransforms();
  const Vec3 expected = Vec3{1, 2, 3} + Quat::Euler(0, 90, 0) * Vec3{0, -0.25f, 0.5f};
  EXPECT_NEAR(Distance(Body(car).worldCenterOfMass(), expected), 0, 1e-5f);
  f.Frame();  // and the object stays put relative to it while falling straight down
  // Body and object origins lie apart here. Mixing them up when the pose is copied back would
  // shift the object sideways, which a straight fall cannot do.
  EXPECT_NEAR(car.transform().position().x, 1, 1e-4f);
  EXPECT_NEAR(car.transform().position().z, 3, 1e-4f);
}

TEST(PhysicsBody, ShapeIncludesCollidersOfChildObjects) {
  PhysicsFixture f;
  f.BoxGround();
  Object& car = f.engine.CreateObject("Car");
  car.transform().SetLocalPosition({0, 5, 0});
  car.AddComponent<RigidBody>(100.0f);
  // The parent has a body but no collider, so the car can only land if the child's box becomes
  // part of its shape.
  Object& skid = f.scene().CreateObject("Skid", &car);
  skid.transform().SetLocalPosition({0, -1, 0});
  skid.AddComponent<BoxCollider>(Vec3{2, 0.5f, 2});
  f.Seconds(3);
  // Resting on the child's box: its bottom is 1.25 m below the body.
  EXPECT_NEAR(car.transform().position().y, 1.25f, 0.05f);
  EXPECT_EQ(skid.GetComponent<Collider>()->attachedRigidbody(), car.GetComponent<RigidBody>());
}

TEST(PhysicsBody, ConvexHullBodyLands) {
  PhysicsFixture f;
  f.BoxGround();
  Object& rock = f.engine.CreateObject("Rock");
  rock.transform().SetLocalPosition({0, 3, 0});
  rock.AddComponent<RigidBody>(10.0f);
  // The first four points are the base at y = -1 and the fifth is the tip. The last one lies
  // inside the pyramid and must not change the hull.
  rock.AddComponent<ConvexCollider>(
      std::vector<Vec3>{{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {0, 1, 0}, {0, 0, 0}});
  f.Seconds(3);
  // A pyramid on its base; Bullet keeps its hulls' skin of 4 cm.
  EXPECT_NEAR(rock.transform().position().y, 1.0f, 0.06f);
}

TEST(PhysicsBody, MovedStaticColliderIsWhereItsTransformIs) {
  PhysicsFixture f;
  Object& shelf = f.StaticBox("Shelf", {0, -0.5f, 0}, {4, 1, 4});
  // Moved after its collider was created and before the first step. Had the collider stayed at the
  // origin, it would reach only to x = 2 and the box at x = 50 would fall past it.
  shelf.transform().SetLocalPosition({50, -0.5f, 0});
  Object& box = f.BoxBody("Box", {50, 3, 0});
  f.Seconds(2);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

TEST(PhysicsBody, ScaledObjectScalesItsCollider) {
  PhysicsFixture f;
  f.BoxGround();
  Object& box = f.engine.CreateObject("Box");
  box.transform().SetLocalPosition({0, 5, 0});
  box.transform().SetLocalScale({1, 3, 1});
  box.AddComponent<RigidBody>();
  box.AddComponent<BoxCollider>();
  f.Seconds(3);
  // The scale of 3 makes the default box 3 m high, so it rests with its centre at 1.5; an unscaled
  // collider would let it sink to 0.5.
  EXPECT_NEAR(box.transform().position().y, 1.5f, 0.05f);
}

TEST(PhysicsBody, DisabledBodyLeavesTheWorldWithItsColliders) {
  PhysicsFixture f;
  Object& box = f.BoxBody("Box", {0, 5, 0});
  Body(box).SetUseGravity(false);
  Body(box).SetVelocity({1, 0, 0});
  f.Frame();
  EXPECT_EQ(f.world().bodyCount(), 1u);
  EXPECT_EQ(f.world().colliderCount(), 1u);
  Body(box).SetEnabled(false);
  // Read with no frame in between: disabling must take the body and its collider out at once.
  EXPECT_EQ(f.world().bodyCount(), 0u);
  EXPECT_EQ(f.world().colliderCount(), 0u);
  EXPECT_FALSE(box.GetComponent<Collider>()->inWorld());
  const Vec3 at = box.transform().position();
  f.Steps(5);
  EXPECT_EQ(box.transform().position(), at);
  Body(box).SetEnabled(true);
  EXPECT_TRUE(box.GetComponent<Collider>()->inWorld());
  f.Frame();
  EXPECT_NEAR(Body(box).velocity().x, 1.0f, 1e-5f);  // its velocity came back with it
}

TEST(PhysicsBody, DestroyedBodyLeavesItsCollidersStatic) {
  PhysicsFixture f;
  Object& box = f.BoxBody("Box", {0, 5, 0});
  f.Frame();
  // Destroys only the component. The object and its collider live on, and the collider must go
  // back into the world as a static one, still reachable by a ray.
  f.engine.Destroy(*box.GetComponent<RigidBody>());
  EXPECT_EQ(f.world().bodyCount(), 0u);
  Collider* c = box.GetComponent<Collider>();
  ASSERT_TRUE(c->inWorld());
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  RaycastHit hit;
  EXPECT_TRUE(f.world().Raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
  EXPECT_EQ(hit.collider, c);
}

TEST(PhysicsBody, InstantiatedBodyIsIndependent) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& original = f.BoxBody("Car", {0, 0, 0}, {2, 1, 4}, 1000);
  f.Frame();
  Object& copy = f.engine.Instantiate(original, {10, 0, 0}, Quat{});
  RigidBody* rb = copy.GetComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  ASSERT_NE(rb, original.GetComponent<RigidBody>());
  EXPECT_EQ(rb->mass(), 1000.0f);
  EXPECT_EQ(f.world().bodyCount(), 2u);
  EXPECT_EQ(f.world().colliderCount(), 2u);
  rb->SetVelocity({0, 0, 5});
  f.Steps(10);
  EXPECT_EQ(original.transform().position(), Vec3(0, 0, 0));
  // Ten steps at 5 m/s make 10 * 0.02 * 5 = 1 m. The original has not moved, so the velocity went
  // to the copy alone.
  EXPECT_NEAR(copy.transform().position().z, 1.0f, 1e-4f);
  EXPECT_NEAR(copy.transform().position().x, 10.0f, 1e-5f);
  f.engine.Destroy(original);
  f.Steps(5);
  EXPECT_EQ(f.world().bodyCount(), 1u);
  // Five more steps add 0.5 m, which shows that destroying the original left the copy's body
  // running.
  EXPECT_NEAR(copy.transform().position().z, 1.5f, 1e-4f);
}

void BuildTrack(Scene& s) {
  Object& ground = s.CreateObject("Ground");
  ground.transform().SetLocalPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>(Vec3{100, 1, 100});
  // Every car starts inside the gate.
  Object& gate = s.CreateObject("Gate");
  // Centred on the origin, it covers x from -10 to 10, y from -3 to 3 and z from -6 to 6. The cars
  // start at x from -5 to 4, y = 2 and z = -5.
  gate.AddComponent<BoxCollider>(Vec3{20, 6, 12}).SetTrigger(true);
  gate.AddComponent<TriggerLog>();
  for (int i = 0; i < 10; ++i) {
    Object& car = s.CreateObject("Car" + std::to_string(i));
    car.transform().SetLocalPosition({static_cast<float>(i) - 5, 2, -5});
    car.AddComponent<RigidBody>(100.0f).SetVelocity({0, 0, 5});
    // With a width of 0.8 m and cars 1 m apart, 0.2 m stays free between neighbours, so they do
    // not start out overlapping.
    car.AddComponent<BoxCollider>(Vec3{0.8f, 0.5f, 1});
    Object& wheel = s.CreateObject("Wheel", &car);
    wheel.transform().SetLocalPosition({0, -0.3f, 0});
    // The child has no body of its own, so the wheel belongs to the car's body yet counts as a
    // separate collider.
    wheel.AddComponent<SphereCollider>(0.2f);
  }
}

TEST(PhysicsBody, SceneReloadDestroysBodiesCleanly) {
  PhysicsFixture f;
  f.engine.RegisterScene("Track", BuildTrack);
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(f.engine.LoadSceneNow("Track"));
    EXPECT_EQ(f.world().bodyCount(), 10u);
    // The ground, the gate, and a box and a wheel for each of ten cars: 2 + 10 * 2 = 22. Leftovers
    // from an earlier round would raise the number.
    EXPECT_EQ(f.world().colliderCount(), 22u);
    f.Seconds(2);
    Object* gate = f.scene().FindByName("Gate");
    ASSERT_NE(gate, nullptr);
    // One entry per collider: each car's box and its wheel.
    EXPECT_EQ(gate->GetComponent<TriggerLog>()->count, 20) << "round " << round;
  }
  // A reload from inside a frame, as a menu would do it.
  f.engine.LoadScene("Track");
  // LoadScene only asks for the load; running a frame carries it out.
  f.Frame();
  EXPECT_EQ(f.world().bodyCount(), 10u);
}

TEST(PhysicsBody, KeptAliveBodyMovesToTheKeepAliveWorld) {
  PhysicsFixture f;
  f.engine.RegisterScene("Empty", [](Scene&) {});
  f.engine.LoadSceneNow("Empty");
  Object& ghost = f.BoxBody("Ghost", {0, 10, 0});
  Body(ghost).SetUseGravity(false);
  Body(ghost).SetVelocity({1, 0, 0});
  f.Frame();
  f.engine.KeepAlive(ghost);
  // Loads a fresh scene over the old one. The ghost must survive in the keep-alive scene's own
  // physics world, and the new active world must start empty.
  f.engine.LoadSceneNow("Empty");
  EXPECT_TRUE(f.engine.keepAliveScene().hasPhysics());
  EXPECT_EQ(f.engine.keepAliveScene().physics().bodyCount(), 1u);
  EXPECT_EQ(f.world().bodyCount(), 0u);
  f.Steps(10);
  // One step before the move and ten after it, at 1 m/s: 11 * 0.02 = 0.22 m. The velocity has to
  // survive the change of world, and the kept world has to be stepped too.
  EXPECT_NEAR(ghost.transform().position().x, 11 * kFixedStep, 1e-4f);
}

// Same inputs, same results to the bit.
TEST(PhysicsBody, SimulationIsDeterministic) {
  auto run = [] {
    PhysicsFixture f;
    f.BoxGround();
    f.StaticBox("Ramp", {0, 0.5f, 4}, {6, 1, 2});
    std::vector<Object*> boxes;
    for (int i = 0; i < 40; ++i) {
      // Eight layers of five boxes, with three alternating z offsets so that they topple over the
      // ramp and one another. Box 7, for example, starts at x = 2 * 1.1 - 2 = 0.2, y = 2 + 1.2 =
      // 3.2 and z = 3.6.
      const float x = static_cast<float>(i % 5) * 1.1f - 2;
      const float y = 2 + static_cast<float>(i / 5) * 1.2f;
      boxes.push_back(&f.BoxBody("B" + std::to_string(i), {x, y, 3.5f + 0.1f * (i % 3)}));
    }
    f.Seconds(4);
    // The poses are copied out as plain numbers, seven for each box, because the objects end with
    // the fixture when the lambda returns.
    std::vector<float> out;
    for (Object* b : boxes) {
      const WorldPose p = b->transform().worldPose();
      out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                             p.rotation.z, p.rotation.w});
    }
    return out;
  };
  // Each run builds its own engine and world, so no contact or solver state carries over from the
  // first to the second.
  const std::vector<float> a = run();
  const std::vector<float> b = run();
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    ASSERT_EQ(a[i], b[i]) << "value " << i;
}

TEST(PhysicsBody, ColliderMovedOutFromUnderItsBodyBecomesStatic) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& car = f.BoxBody("Car", {0, 0, 0});
  Object& mirror = f.scene().CreateObject("Mirror", &car);
  mirror.transform().SetLocalPosition({0, 0, 5});
  Collider& c = mirror.AddComponent<SphereCollider>(0.5f);
  f.Frame();
  EXPECT_EQ(c.attachedRigidbody(), &Body(car));
  // The car is at the origin, so the mirror's local and world positions are the same and it stays
  // at z = 5 once detached.
  mirror.SetParent(nullptr);
  f.Frame();
  EXPECT_TRUE(c.inWorld());
  EXPECT_EQ(c.attachedRigidbody(), nullptr);
  Body(car).SetVelocity({3, 0, 0});
  // The car moves 3 * 0.2 = 0.6 m along x. A sphere of radius 0.5 still tied to it would have left
  // x = 0, and the ray below would miss.
  f.Steps(10);
  RaycastHit hit;
  ASSERT_TRUE(f.world().Raycast({0, 5, 5}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.collider, &c);  // left behind where it was
}

TEST(PhysicsBody, KinematicMeshPlatformCarriesABox) {
  PhysicsFixture f;
  Object& deck = f.engine.CreateObject("Deck");
  // Made kinematic before the mesh collider is added, as a mesh on a dynamic body is refused with
  // the warning checked for at the end.
  deck.AddComponent<RigidBody>().SetKinematic(true);
  deck.AddComponent<MeshCollider>(FlatMesh(5));
  Object& box = f.BoxBody("Box", {0, 0.5f, 0});
  f.Steps(10);
  for (int i = 1; i <= 50; ++i) {
    deck.transform().SetLocalPosition({0, 0.02f * i, 0});
    f.Frame();
  }
  f.Steps(10);
  // The deck has risen 1 m, and the box's half height of 0.5 comes on top.
  EXPECT_NEAR(box.transform().position().y, 1.5f, 0.05f);
  EXPECT_FALSE(f.log.HasLine(LogLevel::Warning, "MeshCollider"));
}

TEST(PhysicsBody, MeshColliderOnDynamicBodyIsIgnoredWithAWarning) {
  PhysicsFixture f;
  Object& o = f.engine.CreateObject("Odd");
  o.AddComponent<RigidBody>();
  o.AddComponent<MeshCollider>(FlatMesh(1));
  // Checked before any frame runs: the warning comes when the collider is added, not at the first
  // step.
  EXPECT_TRUE(f.log.HasLine(LogLevel::Warning, "MeshCollider"));
  f.Steps(5);  // falls without a shape, and without crashing
  EXPECT_LT(o.transform().position().y, 0.0f);
}

}  // namespace
}  // namespace gridline::testing
