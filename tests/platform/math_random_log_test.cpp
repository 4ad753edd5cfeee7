// Transforms, rotations, the random generator and the log.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "platform/random/random.hpp"
#include "platform/scene/scene.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// Checks rotations, object poses, random numbers and log text, each test with values of its own,
// so no state passes from one to the next. Rotations are judged by where they send a vector. The
// transform tests write values on one object and read the world pose of it or of a child, so the
// answer has to come through the parents. The log tests write into a string stream and compare its
// text, line ends included.
TEST(Rotation, EulerRoundTrips) {
  const Vec3 cases[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 10}, {0, 270, 0}, {350, 10, 5}};
  for (Vec3 e : cases) {
    const Quat q = Quat::Euler(e);
    // The angles read back may differ from e, as 350 and -10 degrees are the same turn, so the
    // rotations are compared by what they do to a vector with three unequal parts.
    ExpectNear(Quat::Euler(q.EulerAngles()) * Vec3{1, 2, 3}, q * Vec3{1, 2, 3});
  }
}

TEST(Rotation, YawTurnsForwardTowardsRight) {
  ExpectNear(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right());
  ExpectNear(Quat::LookRotation({1, 0, 0}) * Vec3::Forward(), {1, 0, 0});
  // A half turn: forward and the target are opposite, so their cross product is zero and gives no
  // axis to turn about.
  ExpectNear(Quat::LookRotation({0, 0, -1}) * Vec3::Forward(), {0, 0, -1});
  EXPECT_NEAR(AngleBetween(Quat::Euler(0, 10, 0), Quat::Euler(0, 40, 0)), 30, 1e-3);
}

TEST(TransformTest, WorldValuesGoThroughParents) {
  EngineFixture f;
  Scene& s = f.engine.activeScene();
  Object& parent = s.CreateObject("p");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  Object& child = s.CreateObject("c", &parent);
  child.transform().SetLocalPosition({0, 0, 1});
  // Scale, then turn, then shift: (0,0,1) doubles to (0,0,2), the yaw of 90 makes it (2,0,0), and
  // the parent's 10 gives 12.
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  child.transform().SetPosition({10, 4, 0});
  // The way back: the offset from the parent is (0,4,0), the yaw leaves y alone, and halving for
  // the scale gives 2.
  ExpectNear(child.transform().localPosition(), {0, 2, 0});
  ExpectNear(parent.transform().InverseTransformPoint(parent.transform().TransformPoint({1, 2, 3})),
             {1, 2, 3});
  const std::uint32_t before = child.transform().version();
  child.transform().SetRotation(Quat::Identity());
  EXPECT_GT(child.transform().version(), before);
  ExpectNear(child.transform().forward(), Vec3::Forward());
}

// The world pose is cached along the chain: whichever link moves, and whichever link was asked
// first, the leaf's pose is the chain's as it stands now. Chains past the one-walk limit too.
TEST(TransformTest, CachedWorldPosesFollowEveryLinkOfTheChain) {
  for (int depth : {2, 3, 16, 17, 20}) {
    SCOPED_TRACE(depth);
    EngineFixture f;
    Scene& s = f.engine.activeScene();
    std::vector<Object*> chain;
    for (int i = 0; i < depth; ++i) {
      chain.push_back(&s.CreateObject("link", i ? chain.back() : nullptr));
      chain.back()->transform().SetLocalPosition({1, 0, 0});
    }
    Transform& leaf = chain.back()->transform();
    // At depth 2 this is index 1, the leaf itself; from depth 3 on there is at least one link
    // below it.
    Transform& middle = chain[static_cast<std::size_t>(depth / 2)]->transform();
    const float d = static_cast<float>(depth);
    // This read also fills the caches, so a later write that failed to mark them stale would show
    // in the reads below.
    ExpectNear(leaf.position(), {d, 0, 0});

    middle.SetLocalPosition({1, 5, 0});
    ExpectNear(leaf.position(), {d, 5, 0});

    // The middle asked first: the leaf below it must still see the change above.
    chain.front()->transform().SetLocalPosition({1, 0, 3});
    // Index depth/2 has depth/2 + 1 links up to and including itself, each 1 along x: 9 for a
    // depth of 16.
    ExpectNear(middle.position(), {static_cast<float>(depth / 2 + 1), 5, 3});
    ExpectNear(leaf.position(), {d, 5, 3});

    // A turn and a scale at the root reach every link below.
    chain.front()->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    chain.front()->transform().SetLocalScale({2, 2, 2});
    // The root's own position is neither turned nor scaled by itself. At depth 3 the rest,
    // (2,5,0), doubles to (4,10,0), turns to (0,10,-4) and lands at (1,10,-1).
    ExpectNear(leaf.position(), Vec3{1, 0, 3} + Quat::Euler(0, 90, 0) * Vec3{2 * (d - 1), 10, 0});
    ExpectNear(leaf.lossyScale(), {2, 2, 2});
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    // One differing draw is enough, as single draws may coincide. Unlike ||, |= draws from c on
    // every pass and keeps the three generators in step.
    differs |= x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

TEST(RandomTest, RangesStayInBounds) {
  Random r(7);
  struct Case {
    int lo, hi;
  };
  for (Case c : {Case{0, 8}, Case{-3, 3}, Case{5, 6}, Case{0, 1 << 30}}) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = r.Range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    // Whole-number ranges leave out hi, so -3 to 3 has six values. With 2000 draws over at most
    // eight values, each should turn up.
    if (c.hi - c.lo <= 8) {
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo));
    }
  }
  EXPECT_EQ(r.Range(4, 4), 4) << "empty range";
  for (int i = 0; i < 1000; ++i) {
    const float v = r.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    const float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
}

TEST(LogTest, CapturesAndPrintsPlainLines) {
  std::ostringstream out;
  Log log(out);
  log.Info("hello");
  log.StartCapture(true);
  log.Warning("disconnected");
  log.Error("start waypoint 12 is above the maximum 9");
  EXPECT_TRUE(log.HasLine(LogLevel::Error, "maximum 9"));
  EXPECT_FALSE(log.HasLine(LogLevel::Info, "maximum 9"));
  const auto lines = log.StopCapture();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  // Capturing does not keep lines from the stream: it holds all three, while the capture has only
  // the two logged after it started.
  EXPECT_EQ(
      out.str(),
      "info: hello\nwarning: disconnected\nerror: start waypoint 12 is above the maximum 9\n");
  log.SetMinLevel(LogLevel::Warning);
  log.Info("quiet");
  EXPECT_EQ(out.str().find("quiet"), std::string::npos);
}

TEST(LogTest, APrefixedLogReadsLikeTheProgramsOwnErrors) {
  std::ostringstream out;
  Log log(out);
  log.SetPrefix("gridline: race");
  log.Warning("slow");
  log.Error("--car must be 0 to 17");
  // With a prefix set, an error loses its level word but a warning keeps it.
  EXPECT_EQ(out.str(), "gridline: race: warning: slow\ngridline: race: --car must be 0 to 17\n");
}

// A name from a file must not end the line, fake another, or drive the terminal.
TEST(LogTest, PrintsOutsideTextEscapedOnOneLine) {
  std::ostringstream out;
  Log log(out);
  log.Error("unknown car \"\x1b]0;owned\x07\nerror: fake\"");
  // The control characters come out as visible backslash codes, the quotes stay as they are, and
  // the one real line end is the log's own.
  EXPECT_EQ(out.str(), "error: unknown car \"\\x1b]0;owned\\x07\\nerror: fake\"\n");
}

}  // namespace
}  // namespace gridline::testing
