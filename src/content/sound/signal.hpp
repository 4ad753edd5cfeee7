#pragma once

#include <cstddef>
#include <numbers>
#include <vector>

#include "platform/random/random.hpp"

// The synthesiser's signal basics: its one sample rate, times as sample counts, decays and
// filters, and the finishing touches every clip gets (level, fade).
namespace gridline::synth {

inline constexpr int kRate = 44100;  // samples per second of every clip
inline constexpr double kTwoPi = 2 * std::numbers::pi;

// One sample of white noise, -1 … 1.
inline float Noise(Random& random) {
  return random.Range(-1.0f, 1.0f);
}

// `seconds` as a whole number of samples (0 for negative times).
std::size_t Samples(double seconds);

// Per-sample factor of an exponential decay with time constant `tau` (s).
float DecayFactor(double tau);

// One-pole low-pass coefficient for a cutoff of `hz`.
float OnePole(float hz);

// Frequency of MIDI note `note` (69 = A4 = 440 Hz).
double MidiHz(int note);

// State-variable filter (trapezoidal), band-pass and low-pass outputs.
class Svf {
 public:
  Svf(double hz, double q);
  void Run(float x);
  float band() const { return band_; }
  float low() const { return low_; }

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0, band_ = 0, low_ = 0;
};

// Runs `filter` (float → float, with state) over a loop as if the loop had been playing
// forever: one lap to bring the state to what the end leaves, then the lap that is kept.
template <class Filter>
std::vector<float> FilterLoop(const std::vector<float>& x, Filter filter) {
  for (float v : x)
    filter(v);
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    y[i] = filter(x[i]);
  return y;
}

// Scales `s` so its loudest sample is `peak` (silence stays silence).
void NormalisePeak(std::vector<float>& s, float peak);

// Raised-cosine fade over the last `n` samples, down to exactly zero.
void FadeOutTail(std::vector<float>& s, std::size_t n);

}  // namespace gridline::synth
