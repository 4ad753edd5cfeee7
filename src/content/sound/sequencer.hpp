#pragma once

#include <cstddef>
#include <vector>

#include "content/sound/music_style.hpp"
#include "platform/random/random.hpp"

// The pattern sequencer: plays a style's bars on its instruments into a seamless loop.
namespace gridline::synth {

// Samples in the loop of `style`: a whole number of bars of whole-sample steps.
std::size_t MusicLength(const MusicStyle& style);

// The loop of `style`, MusicLength(style) samples. `rng` draws the melody and the drums' noise.
std::vector<float> RenderMusic(const MusicStyle& style, Random rng);

}  // namespace gridline::synth
