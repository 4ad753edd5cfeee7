#pragma once

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace gridline::testing {

// Root mean square of `s`; 0 for no samples.
inline float Rms(std::span<const float> s) {
  double sum = 0;
  for (float x : s)
    sum += static_cast<double>(x) * x;
  return s.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

// The strongest frequency of `s` between `lowHz` and `highHz`, in 1 Hz steps: a Goertzel scan
// over a Hann window, so a tone between two steps does not leak into its neighbours.
inline float DominantHz(std::span<const float> s, int sampleRate, int lowHz, int highHz) {
  const std::size_t n = s.size();
  std::vector<double> windowed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double hann = n > 1 ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                     static_cast<double>(n - 1))
                              : 1.0;
    windowed[i] = hann * s[i];
  }
  int best = lowHz;
  double bestPower = -1;
  for (int hz = lowHz; hz <= highHz; ++hz) {
    const double k = 2 * std::cos(2 * std::numbers::pi * hz / sampleRate);
    double a = 0, b = 0;
    for (double x : windowed) {
      const double c = x + k * a - b;
      b = a;
      a = c;
    }
    const double power = a * a + b * b - k * a * b;
    if (power > bestPower) {
      bestPower = power;
      best = hz;
    }
  }
  return static_cast<float>(best);
}

}  // namespace gridline::testing
