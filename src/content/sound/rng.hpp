#pragma once

#include <cstdint>

namespace gridline::synth {

// SplitMix64: small, fast, and the same stream from the same seed on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 ≤ u < 1.
  float Uniform() { return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f); }
  // -1 ≤ v < 1.
  float Noise() { return Uniform() * 2 - 1; }
  // 0 ≤ i < n.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// Each clip draws from its own stream, so adding a clip never changes another.
inline Rng ClipRng(std::uint32_t seed, std::uint32_t clip) {
  return Rng((static_cast<std::uint64_t>(seed) << 32) ^ (0x5851F42Du * (clip + 1)));
}

}  // namespace gridline::synth
