// The engine's simulation pause: no fixed step while it holds, the steps after it where they
// would have been without it, waits on either clock, and a physics world that resumes to the bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "physics_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr float kFrame = kHeadlessFrameDelta;

// Per frame the steps it ran; per step the clocks seen inside it.
class StepLog : public Behaviour<StepLog> {
 public:
  std::vector<int> stepsPerFrame;
  std::vector<float> stepTime, stepSimulationTime;
  void FixedUpdate() override {
    ++steps_;
    stepTime.push_back(time().time);
    stepSimulationTime.push_back(engine().simulationTime());
  }
  void Update() override {
    stepsPerFrame.push_back(steps_);
    steps_ = 0;
  }

 private:
  int steps_ = 0;
};

constexpr int kBefore = 50;  // frames before the pause
constexpr int kHeld = 7;     // frames of pause: not a whole number of steps
constexpr int kAfter = 150;

TEST(SimulationPause, RunsNoStepAndTheStepsAfterItFallAsWithoutIt) {
  EngineFixture plain, paused;
  StepLog& a = plain.engine.CreateObject("log").AddComponent<StepLog>();
  StepLog& b = paused.engine.CreateObject("log").AddComponent<StepLog>();
  plain.engine.RunFrames(kBefore + kAfter, kFrame);
  paused.engine.RunFrames(kBefore, kFrame);
  paused.engine.SetSimulationPaused(true);
  EXPECT_TRUE(paused.engine.simulationPaused());
  paused.engine.RunFrames(kHeld, kFrame);
  paused.engine.SetSimulationPaused(false);
  paused.engine.RunFrames(kAfter, kFrame);

  // Every frame ran its Update; the held ones ran no step.
  ASSERT_EQ(b.stepsPerFrame.size(), a.stepsPerFrame.size() + kHeld);
  std::vector<int> unheld;
  for (std::size_t f = 0; f < b.stepsPerFrame.size(); ++f) {
    const bool held = f >= kBefore && f < kBefore + kHeld;
    if (held) {
      EXPECT_EQ(b.stepsPerFrame[f], 0) << "frame " << f;
    } else {
      unheld.push_back(b.stepsPerFrame[f]);
    }
  }
  EXPECT_EQ(unheld, a.stepsPerFrame) << "steps fall between the frames as without the pause";

  // The simulation clock is the one of the run that never paused, to the bit; game time went on.
  EXPECT_EQ(b.stepSimulationTime, a.stepSimulationTime);
  ASSERT_EQ(b.stepTime.size(), a.stepTime.size());
  EXPECT_FLOAT_EQ(b.stepTime.back(), a.stepTime.back() + kHeld * kFrame);
  EXPECT_EQ(paused.engine.simulationTime(), plain.engine.simulationTime());
  EXPECT_EQ(plain.engine.simulationTime(), plain.engine.time().time);
  EXPECT_FLOAT_EQ(paused.engine.time().time, plain.engine.time().time + kHeld * kFrame);
}

TEST(SimulationPause, RoutinesWaitOnTheirOwnClock) {
  EngineFixture f;
  StepLog& owner = f.engine.CreateObject("owner").AddComponent<StepLog>();
  int gameFiredAt = -1, simulationFiredAt = -1, frame = 0;
  f.engine.ScheduleRoutine(owner, 0.5f, [&] { gameFiredAt = frame; });
  f.engine.ScheduleRoutine(
      owner, 0.5f, [&] { simulationFiredAt = frame; }, RoutineClock::Simulation);
  f.engine.SetSimulationPaused(true);
  for (; frame < 60; ++frame)
    f.engine.Frame(kFrame);
  EXPECT_EQ(gameFiredAt, 29) << "game time runs through the pause";
  EXPECT_EQ(simulationFiredAt, -1);
  f.engine.SetSimulationPaused(false);
  for (; frame < 120; ++frame)
    f.engine.Frame(kFrame);
  EXPECT_EQ(simulationFiredAt, 60 + 29) << "half a second of simulation after the resume";
}

TEST(SimulationPause, EndsWithItsScene) {
  EngineFixture f;
  f.engine.RegisterScene("next", [](Scene& s) { s.CreateObject("x"); });
  f.engine.SetSimulationPaused(true);
  ASSERT_TRUE(f.engine.LoadSceneNow("next"));
  EXPECT_FALSE(f.engine.simulationPaused());
}

// A box sliding into a stack of three on the ground: contacts made and broken, friction and a
// solver warm-started from the step before.
struct Pile : PhysicsFixture {
  std::vector<RigidBody*> bodies;
  Pile() {
    BoxGround();
    for (int i = 0; i < 3; ++i)
      bodies.push_back(&Body(BoxBody("Stacked", {0, 0.5f + i * 1.0f, 0})));
    RigidBody& slider = Body(BoxBody("Slider", {-6, 0.5f, 0.2f}, Vec3::One(), 3));
    slider.SetVelocity({8, 0, 0});
    bodies.push_back(&slider);
  }
  std::vector<Vec3> Places() const {
    std::vector<Vec3> p;
    for (const RigidBody* b : bodies)
      p.push_back(b->object().transform().position());
    return p;
  }
};

TEST(SimulationPause, APhysicsWorldResumesToTheBit) {
  constexpr int kSteps = 120, kPauseAt = 40, kPauseFrames = 31;
  Pile plain, paused;
  std::vector<std::vector<Vec3>> a, b;
  for (int i = 0; i < kSteps; ++i) {
    plain.Frame();
    a.push_back(plain.Places());
  }
  for (int i = 0; i < kSteps; ++i) {
    if (i == kPauseAt) {
      const std::vector<Vec3> at = paused.Places();
      const Vec3 v = paused.bodies.back()->velocity();
      const std::uint64_t contacts = paused.world().bodyContactCount();
      paused.engine.SetSimulationPaused(true);
      for (int k = 0; k < kPauseFrames; ++k) {
        paused.engine.Frame(kFrame);
        ASSERT_EQ(paused.Places(), at) << "held frame " << k;
      }
      EXPECT_EQ(paused.bodies.back()->velocity(), v);
      EXPECT_EQ(paused.world().bodyContactCount(), contacts);
      paused.engine.SetSimulationPaused(false);
    }
    paused.Frame();
    b.push_back(paused.Places());
  }
  ASSERT_GT(paused.world().bodyContactCount(), 0u) << "the slider hit the stack";
  for (int i = 0; i < kSteps; ++i)
    ASSERT_EQ(b[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]) << "step " << i;
}

}  // namespace
}  // namespace gridline::testing
