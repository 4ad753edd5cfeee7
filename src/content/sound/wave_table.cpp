/*
 * Sums sine harmonics into one-period tables and caches the results. Get turns the highest
 * frequency into a harmonic count, and Build adds that many sines and scales the peak to 1.
 * PhaseStep supplies increments for the phase that WaveTable::At reads.
 */
#include "content/sound/wave_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "content/sound/signal.hpp"

namespace gridline::synth {

namespace {

constexpr int kMaxHarmonics = 16;

// Harmonic h's amplitude in `wave` (sine series).
double HarmonicAmplitude(Wave wave, int h) {
  const bool odd = h % 2 == 1;
  switch (wave) {
    case Wave::kSine:
      return h == 1 ? 1 : 0;
    case Wave::kTriangle:
      // The sign alternates between odd harmonics: h = 1, 3, 5 give 1, -1/9, 1/25.
      return odd ? ((h / 2) % 2 == 0 ? 1.0 : -1.0) / (h * h) : 0;
    case Wave::kSquare:
      return odd ? 1.0 / h : 0;
    case Wave::kPulse:  // a quarter-duty pulse's spectrum
      return std::sin(std::numbers::pi * h * 0.25) / h;
    case Wave::kSaw:
      return 1.0 / h;
    case Wave::kOrgan: {
      constexpr std::array<double, 9> kDrawbars = {0, 1, 0.55, 0.35, 0.2, 0, 0.1, 0, 0.08};
      return h < static_cast<int>(kDrawbars.size()) ? kDrawbars[static_cast<std::size_t>(h)] : 0;
    }
    case Wave::kSoft:
      return h == 1 ? 1 : h == 2 ? 0.22 : h == 3 ? 0.08 : 0;
  }
  return 0;
}

std::unique_ptr<WaveTable> Build(Wave wave, int harmonics) {
  auto t = std::make_unique<WaveTable>();
  std::array<double, kTableSize> acc{};
  for (int h = 1; h <= harmonics; ++h) {
    const double a = HarmonicAmplitude(wave, h);
    if (a == 0) continue;
    for (int i = 0; i < kTableSize; ++i) {
      acc[static_cast<std::size_t>(i)] += a * std::sin(kTwoPi * h * i / kTableSize);
    }
  }
  double peak = 1e-9;
  for (double x : acc)
    peak = std::max(peak, std::abs(x));
  for (int i = 0; i < kTableSize; ++i) {
    t->v[static_cast<std::size_t>(i)] = static_cast<float>(acc[static_cast<std::size_t>(i)] / peak);
  }
  // WaveTable::At reads v[i + 1] even at the last index, so the first sample is repeated there.
  t->v[kTableSize] = t->v[0];
  return t;
}

}  // namespace

std::uint32_t PhaseStep(double cycles) {
  // Goes through 64 bits because a whole cycle, 2^32, does not fit in 32; 1.25 cycles keeps only
  // the quarter, 2^30.
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(cycles * kCycle)));
}

const WaveTable& WaveTables::Get(Wave wave, double topHz) {
  // A top of 5000 Hz gives 3.6, cut to 3 harmonics; above 18 kHz the fundamental still remains.
  const int harmonics =
      std::clamp(static_cast<int>(18000.0 / std::max(topHz, 1.0)), 1, kMaxHarmonics);
  // Keyed by harmonic count rather than topHz, so nearby notes share a table.
  auto& slot = tables_[{static_cast<int>(wave), harmonics}];
  if (!slot) slot = Build(wave, harmonics);
  return *slot;
}

}  // namespace gridline::synth
