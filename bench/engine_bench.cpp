// Per-frame cost of the engine's callback dispatch: 1,000 objects with 3 components each,
// against a bare loop making the same virtual calls on the same components (same run).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_timing.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace {

using gridline::Behaviour;
using gridline::Component;
using gridline::Engine;

// Small but real work, so neither loop can be optimised away.
class Spin : public Behaviour<Spin> {
 public:
  float angle = 0;
  void FixedUpdate() override { angle += 0.5f; }
  void Update() override { angle += 1.0f; }
  void LateUpdate() override { angle *= 0.999f; }
};

class Count : public Behaviour<Count> {
 public:
  int frames = 0;
  void Update() override { ++frames; }
};

class Idle : public Behaviour<Idle> {};

}  // namespace

using gridline::bench::Median;
using gridline::bench::NowUs;

int main() {
  constexpr int kObjects = 1000;
  constexpr int kFramesPerSample = 200;
  constexpr int kSamples = 25;

  gridline::Log log;
  Engine engine(log, 1);
  std::vector<Component*> bare;
  for (int i = 0; i < kObjects; ++i) {
    gridline::Object& o = engine.CreateObject("o");
    bare.push_back(&o.AddComponent<Spin>());
    bare.push_back(&o.AddComponent<Count>());
    bare.push_back(&o.AddComponent<Idle>());
  }
  // Frames of exactly one physics step, as a headless race runs them.
  const float dt = gridline::kFixedStep;
  engine.RunFrames(10, dt);

  std::vector<double> ours, baseline;
  for (int s = 0; s < kSamples; ++s) {
    double t0 = NowUs();
    for (int f = 0; f < kFramesPerSample; ++f)
      engine.Frame(dt);
    ours.push_back((NowUs() - t0) / kFramesPerSample);

    t0 = NowUs();
    for (int f = 0; f < kFramesPerSample; ++f) {
      for (Component* c : bare)
        c->FixedUpdate();
      for (Component* c : bare)
        c->Update();
      for (Component* c : bare)
        c->LateUpdate();
      for (Component* c : bare)
        c->OnGUI();
    }
    baseline.push_back((NowUs() - t0) / kFramesPerSample);
  }
  const double oursUs = Median(ours);
  const double bareUs = Median(baseline);
  std::printf(
      "engine frame, %d objects x 3 components: %.2f us/frame (bare virtual loop %.2f us)\n",
      kObjects, oursUs, bareUs);
  std::printf("BENCH engine_frame_us %.2f us\n", oursUs);
  std::printf("BENCH engine_frame_bare_us %.2f us\n", bareUs);
  std::printf("BENCH engine_frame_ratio %.2f x\n", oursUs / bareUs);
  return 0;
}
