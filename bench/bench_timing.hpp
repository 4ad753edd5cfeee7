#pragma once

#include <algorithm>
#include <chrono>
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

}  // namespace gridline::bench
