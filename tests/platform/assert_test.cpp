// Our invariant checks stay on in optimised builds (the tests' own build defines NDEBUG).
#include <gtest/gtest.h>

#include <functional>

#include "platform/debug/assert.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// An empty component, there only to give the dangling component case something to attach and
// destroy.
class Marker : public Behaviour<Marker> {};

TEST(AssertDeathTest, FiresWithWhereWhatAndWhy) {
  // In this style the child process runs the test binary afresh instead of carrying on from a bare
  // fork, which is sounder if threads exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is a regular expression, so the plus signs, the dot and the literal parentheses
  // are escaped.
  EXPECT_DEATH(GRIDLINE_ASSERT(1 + 1 == 3, "arithmetic"),
               "assert_test\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3 \\(arithmetic\\)");
}

// The increment inside the condition counts evaluations: a check compiled out would leave 0, and
// one that repeats its condition would leave 2.
TEST(AssertTest, HoldingConditionIsEvaluatedOnceAndSaysNothing) {
  int evaluated = 0;
  ::testing::internal::CaptureStderr();
  GRIDLINE_ASSERT(++evaluated == 1, "counted");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(evaluated, 1);
}

// The engine's own invariants, broken on purpose.
TEST(AssertDeathTest, EngineMisuseStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* misuse;
    std::function<void(EngineFixture&)> run;
    const char* says;
  };
  const Case cases[] = {
      {"dangling object handle",
       [](EngineFixture& f) {
         Object& o = f.engine.CreateObject("gone");
         ObjectRef ref = o;
         f.engine.Destroy(o);
         (void)ref->name();
       },
       "dangling ObjectRef"},
      {"dangling component handle",
       [](EngineFixture& f) {
         Object& o = f.engine.CreateObject("gone");
         ComponentRef<Marker> ref = o.AddComponent<Marker>();
         f.engine.Destroy(o);
         (void)ref->enabled();
       },
       "dangling ComponentRef"},
      {"layer out of range", [](EngineFixture& f) { f.engine.CreateObject("o").SetLayer(32); },
       "layers are 0 to 31"},
      {"parent cycle",
       [](EngineFixture& f) {
         Object& parent = f.engine.CreateObject("parent");
         Object& child = f.engine.CreateObject("child");
         child.SetParent(&parent, false);
         // The first SetParent is legal; this one would close the loop.
         parent.SetParent(&child, false);
       },
       "parent cycle"},
  };
  for (const Case& c : cases) {
    // The fixture is built inside the death statement, so each misuse happens in a child process
    // and the loop goes on to the next case undisturbed.
    EXPECT_DEATH(
        {
          EngineFixture f;
          c.run(f);
        },
        c.says)
        << c.misuse;
  }
}

}  // namespace
}  // namespace gridline::testing
