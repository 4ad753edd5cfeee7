// The contact listener: each contact a moving body begins, once, with what it touched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_fixture.hpp"
#include "platform/physics/collider.hpp"

namespace gridline {
namespace {

using testing::Body;
using testing::PhysicsFixture;

// Records the contacts the world reports while it is stepped, then checks how many there were,
// between which objects and where. Listen installs a callback that copies each contact into the
// test's vector as a Seen. It holds that vector by reference, so the vector has to live for as
// long as the world may still report.
struct Seen {
  std::string body, other;  // object names
  Vec3 point;
};

std::vector<Seen>& Listen(PhysicsFixture& f, std::vector<Seen>& seen) {
  f.world().SetContactListener([&seen](const ContactBegin& c) {
    // Something without a body, such as the ground, leaves otherBody null, and its name then comes
    // from the collider.
    const std::string other =
        c.otherBody ? c.otherBody->object().name() : c.otherCollider->object().name();
    seen.push_back({c.body->object().name(), other, c.point});
  });
  return seen;
}

TEST(PhysicsContacts, ALandingIsOneContactWithTheGroundWhereItTouched) {
  PhysicsFixture f;
  f.BoxGround();
  f.BoxBody("Crate", {3, 2, 0});
  std::vector<Seen> seen;
  Listen(f, seen);
  f.Steps(100);  // falls, lands and rests: still one contact
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].body, "Crate");
  EXPECT_EQ(seen[0].other, "Ground");
  EXPECT_NEAR(seen[0].point.y, 0, 0.1f);
  // The touch may be reported anywhere under the crate, so x may be off by about half its width.
  EXPECT_NEAR(seen[0].point.x, 3, 0.6f);
  EXPECT_EQ(f.world().bodyContactCount(), 0u) << "the ground is not a moving body";
}

TEST(PhysicsContacts, TwoBodiesMeetingAreOneContactAndCountAsABodyContact) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& a = f.BoxBody("A", {-3, 0, 0});
  f.BoxBody("B", {3, 0, 0});
  Body(a).SetVelocity({10, 0, 0});
  std::vector<Seen> seen;
  Listen(f, seen);
  f.Steps(50);
  ASSERT_EQ(seen.size(), 1u);
  // Which of the two is reported as the body is left open, so both orders pass.
  EXPECT_TRUE((seen[0].body == "A" && seen[0].other == "B") ||
              (seen[0].body == "B" && seen[0].other == "A"));
  EXPECT_EQ(f.world().bodyContactCount(), 1u);
}

TEST(PhysicsContacts, BouncingOffAWallTwiceIsTwoContacts) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  f.StaticBox("Wall", {5, 0, 0}, {1, 4, 4});
  Object& ball = f.SphereBody("Ball", {0, 0, 0});
  std::vector<Seen> seen;
  Listen(f, seen);
  for (int hit = 0; hit < 2; ++hit) {
    Body(ball).SetVelocity({10, 0, 0});
    f.Steps(50);
    // Stopped, put back at the start and stepped, the ball is clear of the wall, so the next round
    // begins a new contact rather than carrying on the old one.
    Body(ball).SetVelocity({});
    ball.transform().SetLocalPosition({0, 0, 0});
    f.Steps(2);
  }
  EXPECT_EQ(seen.size(), 2u);
}

TEST(PhysicsContacts, TriggersAndKinematicBodiesBeginNone) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  f.StaticBox("Zone", {5, 0, 0}, {2, 4, 4}, /*trigger=*/true);
  Object& ball = f.SphereBody("Ball", {0, 0, 0});
  Object& lift = f.BoxBody("Lift", {0, 0, 3}, {1, 1, 1}, 1, /*kinematic=*/true);
  f.StaticBox("Post", {0, 0, 5}, {1, 1, 1});
  Body(ball).SetVelocity({10, 0, 0});
  std::vector<Seen> seen;
  Listen(f, seen);
  for (int i = 1; i <= 50; ++i) {
    // The lift goes from z 3.05 to 5.5 and, half a unit deep each way, starts to overlap the post
    // once its centre passes 4.
    lift.transform().SetLocalPosition({0, 0, 3 + 0.05f * i});  // pushed through the post
    f.Frame();
  }
  // The text after << is built only on failure, when seen has a first entry to read.
  EXPECT_TRUE(seen.empty()) << seen.size() << " contacts, first " << seen[0].body << "/"
                            << seen[0].other;
}

}  // namespace
}  // namespace gridline
