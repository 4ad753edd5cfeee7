#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace gridline::bench {

// Microseconds on the steady clock.
inline double NowUs() {
  return std::chrono::duration<double, std::micro>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Medians, not means: these machines are shared and a sample can be hit by a neighbour.
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Medians of interleaved chunks of steps: ours and the baseline take turns going first, so
// neither always gets the warmer cache or the quieter moment of a shared machine.
struct Comparison {
  double oursUs = 0;      // median per-step time of ours
  double baselineUs = 0;  // median per-step time of the baseline
  double ratio = 0;       // median of the per-chunk ratios
};

inline Comparison CompareInterleaved(const std::function<void()>& ours,
                                     const std::function<void()>& baseline, int chunks,
                                     int stepsPerChunk) {
  std::vector<double> oursUs, baselineUs, ratios;
  for (int c = 0; c < chunks; ++c) {
    double ourChunk = 0, baseChunk = 0;
    for (int pass = 0; pass < 2; ++pass) {
      const bool oursNow = (pass == 0) == (c % 2 == 0);
      const std::function<void()>& step = oursNow ? ours : baseline;
      const double t0 = NowUs();
      for (int s = 0; s < stepsPerChunk; ++s)
        step();
      (oursNow ? ourChunk : baseChunk) = (NowUs() - t0) / stepsPerChunk;
    }
    oursUs.push_back(ourChunk);
    baselineUs.push_back(baseChunk);
    ratios.push_back(ourChunk / baseChunk);
  }
  return {Median(oursUs), Median(baselineUs), Median(ratios)};
}

}  // namespace gridline::bench
