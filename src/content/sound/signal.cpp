/*
 * Turns times, pitches and cutoffs into per-sample terms at kRate, and filters, levels and fades
 * sample buffers. The conversions are stateless; Svf carries state from one Run call to the next,
 * so samples must arrive in order.
 */
#include "content/sound/signal.hpp"

#include <algorithm>
#include <cmath>

namespace gridline::synth {

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

float DecayFactor(double tau) {
  // The 0.1 ms floor keeps a tau of zero from dividing by zero.
  return static_cast<float>(std::exp(-1.0 / (std::max(tau, 1e-4) * kRate)));
}

// w / (1 + w) is close to 1 - e^-w and stays below 1.
float OnePole(float hz) {
  const float w = static_cast<float>(kTwoPi / kRate) * std::max(hz, 1.0f);
  return w / (1 + w);
}

double MidiHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Svf::Svf(double hz, double q) {
  // hz must stay below kRate / 2, where the tangent blows up.
  const double g = std::tan(std::numbers::pi * hz / kRate);
  const double k = 1 / q;
  a1_ = static_cast<float>(1 / (1 + g * (g + k)));
  a2_ = static_cast<float>(g) * a1_;
  a3_ = static_cast<float>(g) * a2_;
}

void Svf::Run(float x) {
  const float v3 = x - ic2_;
  band_ = a1_ * ic1_ + a2_ * v3;
  low_ = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * band_ - ic1_;
  ic2_ = 2 * low_ - ic2_;
}

void NormalisePeak(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s)
    top = std::max(top, std::abs(v));
  // Silence would divide by zero below.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : s)
    v *= k;
}

void FadeOutTail(std::vector<float>& s, std::size_t n) {
  // Clamping keeps s.size() - n from wrapping on short clips.
  n = std::min(n, s.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i + 1) / static_cast<double>(n);  // 1/n … 1
    s[s.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * u));
  }
}

}  // namespace gridline::synth
