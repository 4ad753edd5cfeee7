#pragma once

#include <vector>

#include "platform/random/random.hpp"

// The game's sound effects. Each is a pure function of its random stream.
namespace gridline::synth {

inline constexpr double kEngineSeconds = 1.0;
inline constexpr double kSkidSeconds = 2.0;
inline constexpr double kImpactSeconds = 0.3;
inline constexpr double kCoinSeconds = 0.25;
inline constexpr double kClickSeconds = 0.04;

// A loop of the engine note at kEngineFundamentalHz with its harmonics and combustion rumble.
std::vector<float> MakeEngine(Random rng);
// A loop of tyre squeal over hiss and road grit.
std::vector<float> MakeSkid(Random rng);
// A collision: thud, crunch and debris, ending in silence.
std::vector<float> MakeImpact(Random rng);
// A purchase: two rising blips, ending in silence.
std::vector<float> MakeCoin();
// A button's short tick: a high square blip that dies at once.
std::vector<float> MakeClick();

}  // namespace gridline::synth
