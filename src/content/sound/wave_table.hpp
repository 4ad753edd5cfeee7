#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

// Oscillators: one period of each wave as a table, band-limited to the highest note that plays
// it, read with 32-bit phase accumulators that wrap by themselves.
namespace gridline::synth {

enum class Wave { kSine, kTriangle, kSquare, kPulse, kSaw, kOrgan, kSoft };

inline constexpr int kTableBits = 11;
inline constexpr int kTableSize = 1 << kTableBits;
// Phase accumulator units per cycle.
inline constexpr double kCycle = 4294967296.0;

// `cycles` of a period in phase-accumulator units, wrapped to 32 bits (a note's step per
// sample is hz / rate cycles).
std::uint32_t PhaseStep(double cycles);

struct WaveTable {
  std::array<float, kTableSize + 1> v{};  // v[kTableSize] == v[0], for interpolation

  // `phase`: a whole cycle is 2^32.
  float At(std::uint32_t phase) const {
    constexpr int kFractionBits = 32 - kTableBits;
    constexpr std::uint32_t kFractionMask = (1u << kFractionBits) - 1;
    constexpr float kFractionScale = 1.0f / static_cast<float>(1u << kFractionBits);
    const std::uint32_t i = phase >> kFractionBits;
    const float f = static_cast<float>(phase & kFractionMask) * kFractionScale;
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

// The tables one clip plays, built on first use and kept while the clip is made.
class WaveTables {
 public:
  // The table for `wave` with no harmonic above ~18 kHz when played at up to `topHz`.
  const WaveTable& Get(Wave wave, double topHz);
  const WaveTable& Sine() { return Get(Wave::kSine, 1); }

 private:
  std::map<std::pair<int, int>, std::unique_ptr<WaveTable>> tables_;
};

}  // namespace gridline::synth
