// DrivenBody: what code with a solver of its own reads of a body and how its push lands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/driven_body.hpp"

namespace gridline::testing {
namespace {

// Checks what DrivenBody reports of a RigidBody and what its Push does. Each test makes bodies in
// a PhysicsFixture, changes their settings, wraps them in a DrivenBody and compares the two. The
// flags and dynamics() are read straight after wrapping, but a push shows in the velocity only
// once a frame has run.
TEST(DrivenBody, SaysWhetherTheSimulationMovesTheBody) {
  struct Case {
    std::string name;
    std::function<void(RigidBody&)> setup;
    // The two flags are independent: a kinematic body is awake but not simulated, a sleeping one
    // simulated but not awake.
    bool simulated, awake;
  };
  const std::vector<Case> cases = {
      {"dynamic", [](RigidBody&) {}, true, true},
      {"kinematic", [](RigidBody& rb) { rb.SetKinematic(true); }, false, true},
      {"disabled", [](RigidBody& rb) { rb.SetEnabled(false); }, false, false},
      {"asleep",
       [](RigidBody& rb) {
         rb.SetSleepAllowed(true);
         rb.Sleep();
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsFixture f;
    RigidBody& rb = Body(f.BoxBody("Box", {0, 5, 0}));
    f.Frame();
    c.setup(rb);
    const DrivenBody driven(rb);
    EXPECT_EQ(driven.simulated(), c.simulated);
    EXPECT_EQ(driven.awake(), c.awake);
  }
}

TEST(DrivenBody, DynamicsFollowTheBodysSettings) {
  PhysicsFixture f;
  RigidBody& rb = Body(f.BoxBody("Box", {1, 5, 2}, {1, 1, 1}, 2));
  rb.SetCenterOfMass({0, -0.25f, 0});
  rb.SetFreezeRotation(true);
  rb.SetLinearFactor({1, 0, 1});
  rb.SetUseGravity(false);
  rb.SetVelocity({3, 0, -1});
  const BodyDynamics d = DrivenBody(rb).dynamics();
  EXPECT_FLOAT_EQ(d.inverseMass, 0.5f);
  // Frozen rotation shows in this factor alone; inverseInertia below keeps the cube's own value, 1
  // / (2/6) = 3.
  EXPECT_EQ(d.angularFactor, Vec3{});
  EXPECT_EQ(d.linearFactor, (Vec3{1, 0, 1}));
  EXPECT_EQ(d.gravity, Vec3{});
  EXPECT_EQ(d.velocity, (Vec3{3, 0, -1}));
  // The centre of mass is given in world space: 5 - 0.25 = 4.75.
  EXPECT_NEAR(d.centerOfMass.y, 4.75f, 1e-5f);
  // A 2 kg unit cube turns about its centre with I = m/6 on every axis.
  EXPECT_NEAR(d.inverseInertia.row0.x, 3, 0.05f);
  EXPECT_NEAR(d.inverseInertia.row0.y, 0, 1e-5f);

  rb.SetFreezeRotation(false);
  rb.SetUseGravity(true);
  // Read again after the changes, since d is a copy of the earlier values.
  const BodyDynamics free = DrivenBody(rb).dynamics();
  EXPECT_EQ(free.angularFactor, Vec3::One());
  EXPECT_EQ(free.gravity, f.world().gravity());
}

TEST(DrivenBody, APushActsOverOneStepAndWakesNothing) {
  PhysicsFixture f;
  RigidBody& moving = Body(f.BoxBody("Moving", {0, 5, 0}));
  RigidBody& sleeper = Body(f.BoxBody("Sleeper", {5, 5, 0}));
  moving.SetUseGravity(false);
  sleeper.SetSleepAllowed(true);
  f.Frame();
  sleeper.Sleep();

  DrivenBody(moving).Push({50, 0, 0}, {0, 1, 0});
  DrivenBody(sleeper).Push({50, 0, 0}, {0, 1, 0});
  EXPECT_TRUE(sleeper.isSleeping());
  f.Frame();
  // The frame runs one fixed step, so a push of 50 leaves a speed of 50 * kFixedStep.
  EXPECT_NEAR(moving.velocity().x, 50 * kFixedStep, 1e-4f);
  EXPECT_GT(moving.angularVelocity().y, 0);
  EXPECT_TRUE(sleeper.isSleeping());
  EXPECT_EQ(sleeper.velocity(), Vec3{});
  // The push lasts one step.
  const float after = moving.velocity().x;
  f.Frame();
  EXPECT_NEAR(moving.velocity().x, after, 1e-4f);
}

}  // namespace
}  // namespace gridline::testing
