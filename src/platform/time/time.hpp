#pragma once

#include <cstdint>

namespace gridline {

inline constexpr float kFixedStep = 0.02f;               // s, one physics step
inline constexpr float kHeadlessFrameDelta = 1.0f / 60;  // s, one headless frame

// The engine's clocks as components read them. Inside FixedUpdate `time` is the time of the
// step and `deltaTime` the fixed step, so code reads the same clock in both callbacks.
struct Time {
  float time = 0;          // s, game time (scaled) since the engine started
  float deltaTime = 0;     // s, this frame's game-time delta
  float unscaledTime = 0;  // s, frame time ignoring the time scale
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = kFixedStep;
  float timeScale = 1;
  std::int64_t frameCount = 0;
  std::int64_t fixedStepCount = 0;
  bool inFixedStep = false;
};

}  // namespace gridline
