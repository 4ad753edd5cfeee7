// Clocks, fixed steps and timed routines.
#include <gtest/gtest.h>

#include <cmath>

#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// Keeps the clock as seen inside a fixed step, where deltaTime is the step length and not the
// frame's.
class StepCounter : public Behaviour<StepCounter> {
 public:
  int steps = 0;
  float lastStepTime = 0;
  float lastStepDelta = 0;
  void FixedUpdate() override {
    ++steps;
    lastStepTime = time().time;
    lastStepDelta = time().deltaTime;
  }
};

TEST(Clock, FixedStepsFollowGameTime) {
  struct Case {
    float frameDelta;
    int frames;
    float timeScale;
    int expectedSteps;
  };
  // Expected steps are frames x frameDelta x timeScale / 0.02. A frame of 0.05 s holds two and a
  // half steps, so the remainder must carry over: ten frames give 25 steps, where dropping it
  // would give 20.
  const Case cases[] = {
      {1.0f / 60, 60, 1, 50},                            // 1 s at 60 fps: 50 steps of 0.02 s
      {0.02f, 100, 1, 100},                              // one step per frame
      {0.05f, 10, 1, 25},                                // several steps in one frame
      {1.0f / 60, 60, 0.5f, 25}, {1.0f / 60, 60, 0, 0},  // time stands still
  };
  for (const Case& c : cases) {
    EngineFixture f;
    f.engine.SetTimeScale(c.timeScale);
    auto& counter = f.engine.CreateObject("c").AddComponent<StepCounter>();
    f.engine.RunFrames(c.frames, c.frameDelta);
    EXPECT_EQ(counter.steps, c.expectedSteps) << c.frameDelta << " x " << c.frames;
    EXPECT_NEAR(f.engine.time().time, c.frameDelta * c.frames * c.timeScale, 1e-4);
    EXPECT_NEAR(f.engine.time().unscaledTime, c.frameDelta * c.frames, 1e-4);
    // Without a step the recorded values are still their initial zeros, so there is nothing to
    // compare.
    if (c.expectedSteps > 0) {
      EXPECT_FLOAT_EQ(counter.lastStepDelta, kFixedStep);
      EXPECT_NEAR(counter.lastStepTime, c.expectedSteps * kFixedStep, 1e-4);
    }
  }
}

TEST(Clock, RunUntilStopsAtConditionOrLimit) {
  EngineFixture f;
  EXPECT_TRUE(f.engine.RunUntil([&] { return f.engine.time().time >= 2.0f; }, 10));
  EXPECT_NEAR(f.engine.time().time, 2.0f, kHeadlessFrameDelta);
  // The limit counts from the call, not from the engine's start: 3 more seconds after the first 2
  // end near 5.
  EXPECT_FALSE(f.engine.RunUntil([] { return false; }, 3));
  EXPECT_NEAR(f.engine.time().time, 5.0f, kHeadlessFrameDelta);
}

class Timed : public Behaviour<Timed> {
 public:
  std::vector<float> fired;
  void Fire() { fired.push_back(time().time); }
};

TEST(Routines, FireOnceAfterTheirDelayInOrder) {
  EngineFixture f;
  auto& t = f.engine.CreateObject("t").AddComponent<Timed>();
  std::vector<int> order;
  // The numbers mark the expected order, except 15, which is due at 0.75 s, between 1 and 2.
  // Routines 2 and 3 share a due time and must fire in the order they were scheduled.
  t.After(1.0f, [&] { order.push_back(2); });
  t.After(0.5f, [&] {
    order.push_back(1);
    t.After(0.25f, [&] { order.push_back(15); });  // a routine may schedule the next one
  });
  t.After(1.0f, [&] {
    order.push_back(3);
    t.Fire();
  });
  // 59 frames end just short of 1 s, so only the routines due at 0.5 s and 0.75 s have fired. Two
  // more frames pass the mark with room for rounding.
  f.engine.RunFrames(59);
  EXPECT_EQ(order, (std::vector<int>{1, 15}));
  f.engine.RunFrames(2);
  EXPECT_EQ(order, (std::vector<int>{1, 15, 2, 3}));
  ASSERT_EQ(t.fired.size(), 1u);
  EXPECT_GE(t.fired[0], 1.0f);
  // Long enough for any routine that wrongly repeated to show up as a fifth entry.
  f.engine.RunFrames(120);
  EXPECT_EQ(order.size(), 4u);
  EXPECT_EQ(f.engine.pendingRoutineCount(), 0u);
}

TEST(Routines, StopWithTheirOwner) {
  struct Case {
    const char* name;
    std::function<void(Engine&, Timed&, RoutineId)> stop;
  };
  const Case cases[] = {
      {"destroyed object", [](Engine& e, Timed& t, RoutineId) { e.Destroy(t.object()); }},
      {"destroyed component", [](Engine& e, Timed& t, RoutineId) { e.Destroy(t); }},
      {"deactivated object", [](Engine&, Timed& t, RoutineId) { t.object().SetActive(false); }},
      {"cancelled", [](Engine&, Timed& t, RoutineId id) { t.CancelRoutine(id); }},
      {"cancelled all", [](Engine&, Timed& t, RoutineId) { t.CancelAllRoutines(); }},
  };
  for (const Case& c : cases) {
    EngineFixture f;
    Object& o = f.engine.CreateObject("t");
    auto& t = o.AddComponent<Timed>();
    bool fired = false;
    const RoutineId id = t.After(0.5f, [&] { fired = true; });
    // Some cases destroy the object, after which o must not be used. The ref can be tested first,
    // so only the deactivated object is switched on again.
    const ObjectRef ref = o;
    // Ten frames stay well before the 0.5 s delay, so the routine is still pending when it is
    // stopped; the 60 frames afterwards run past its due time.
    f.engine.RunFrames(10);
    c.stop(f.engine, t, id);
    if (ref && !ref->activeSelf()) ref->SetActive(true);  // reactivation does not revive it
    f.engine.RunFrames(60);
    EXPECT_FALSE(fired) << c.name;
  }
}

TEST(Routines, CancelledByAnotherRoutineDueInTheSameFrame) {
  EngineFixture f;
  auto& t = f.engine.CreateObject("t").AddComponent<Timed>();
  bool second = false;
  // Captured by reference, because the first routine is scheduled before the second one's id
  // exists. By the time it runs, later holds that id. Both are due in the same frame, so the
  // cancel must also reach a routine whose turn has already come.
  RoutineId later = 0;
  t.After(0.1f, [&] { t.CancelRoutine(later); });
  later = t.After(0.1f, [&] { second = true; });
  f.engine.RunFrames(20);
  EXPECT_FALSE(second);
}

TEST(Routines, DisabledOwnerStillRuns) {
  EngineFixture f;
  auto& t = f.engine.CreateObject("t").AddComponent<Timed>();
  bool fired = false;
  t.After(0.1f, [&] { fired = true; });
  // Disabling the component leaves its routines running, unlike deactivating its object, which
  // stops them.
  t.SetEnabled(false);
  f.engine.RunFrames(10);
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace gridline::testing
