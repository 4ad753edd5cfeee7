#include "content/sound/effects.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

#include "content/sound/instruments.hpp"
#include "content/sound/loop_buffer.hpp"
#include "content/sound/signal.hpp"
#include "content/sound_bank.hpp"

namespace gridline::synth {

// One second of engine: 110 whole periods of a 110 Hz note and its harmonics, a little of the
// half-frequency (the uneven firing of the cylinders) and combustion noise pulsing at the
// firing rate. Every component repeats a whole number of times per second, so the loop is
// seamless at any playback pitch.
std::vector<float> MakeEngine(Random rng) {
  const int n = static_cast<int>(Samples(kEngineSeconds));
  const int f0 = static_cast<int>(kEngineFundamentalHz);
  constexpr std::array<float, 8> kHarmonics = {1.0f,  0.55f, 0.4f,  0.22f,
                                               0.15f, 0.08f, 0.05f, 0.03f};
  std::vector<float> noise(static_cast<std::size_t>(n));
  for (float& v : noise)
    v = Noise(rng);
  Svf rumbleFilter(260, 0.9);
  const std::vector<float> rumble = FilterLoop(noise, [&](float x) {
    rumbleFilter.Run(x);
    return rumbleFilter.band();
  });
  auto cycles = [](long long hz, int i) {  // exact phase, in cycles, of `hz` at sample i
    return static_cast<double>((hz * i) % kRate) / kRate;
  };
  std::vector<float> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    double s = 0;
    for (std::size_t h = 0; h < kHarmonics.size(); ++h) {
      s += kHarmonics[h] * std::sin(kTwoPi * cycles(f0 * static_cast<long long>(h + 1), i));
    }
    s += 0.16 * std::sin(kTwoPi * cycles(f0 / 2, i));
    const double firing = std::pow(0.5 + 0.5 * std::cos(kTwoPi * cycles(f0, i)), 3);
    s += 2.2 * rumble[static_cast<std::size_t>(i)] * (0.3 + 0.7 * firing);
    s *= 1 + 0.05 * std::sin(kTwoPi * cycles(3, i));  // a slow unevenness, 3 Hz
    out[static_cast<std::size_t>(i)] = static_cast<float>(s);
  }
  NormalisePeak(out, 0.7f);
  return out;
}

// Two seconds of tyre squeal: a wavering tone near 1150 Hz over band-passed hiss and road
// grit. Tone, wobbles and noise filters all repeat within the two seconds.
std::vector<float> MakeSkid(Random rng) {
  const int n = static_cast<int>(Samples(kSkidSeconds));
  std::vector<float> noise(static_cast<std::size_t>(n));
  for (float& v : noise)
    v = Noise(rng);
  Svf hissFilter(3000, 0.8);
  const std::vector<float> hiss = FilterLoop(noise, [&](float x) {
    hissFilter.Run(x);
    return hissFilter.band();
  });
  Svf gritFilter(450, 0.7);
  const std::vector<float> grit = FilterLoop(noise, [&](float x) {
    gritFilter.Run(x);
    return gritFilter.low();
  });
  constexpr double kTone = 1150, kWobbleHz = 5, kWobble = 30, kDriftHz = 1.5, kDrift = 40;
  std::vector<float> out(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    // Phase of a tone at kTone + kWobble sin(2π kWobbleHz t) + kDrift sin(2π kDriftHz t).
    const double phase = kTwoPi * kTone * t -
                         kWobble / kWobbleHz * std::cos(kTwoPi * kWobbleHz * t) -
                         kDrift / kDriftHz * std::cos(kTwoPi * kDriftHz * t);
    const double squeal = std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.08 * std::sin(3 * phase);
    const double swell = 0.75 + 0.25 * std::sin(kTwoPi * 3.5 * t);  // 7 swells in the loop
    const double s = 0.65 * squeal * swell + 1.1 * hiss[static_cast<std::size_t>(i)] +
                     0.9 * grit[static_cast<std::size_t>(i)];
    out[static_cast<std::size_t>(i)] = static_cast<float>(s);
  }
  NormalisePeak(out, 0.6f);
  return out;
}

// 0.3 s: a low thud dropping from 95 to 38 Hz, a crunch of low-passed noise, and a few
// crackles of debris, all decaying to silence.
std::vector<float> MakeImpact(Random rng) {
  const std::size_t n = Samples(kImpactSeconds);
  std::vector<float> out(n, 0.0f);
  const float thudK = DecayFactor(0.08), dropK = DecayFactor(0.04), crunchK = DecayFactor(0.035);
  const float crunchA = OnePole(2500);
  float thud = 1, drop = 1, crunch = 1, low = 0;
  double ph = 0;
  const std::size_t rise = Samples(0.001);
  for (std::size_t i = 0; i < n; ++i) {
    const float attack = i < rise ? static_cast<float>(i) / static_cast<float>(rise) : 1.0f;
    low += crunchA * (Noise(rng) - low);
    out[i] = attack * (static_cast<float>(std::sin(kTwoPi * ph)) * thud + 1.6f * low * crunch);
    ph += (38 + 57 * drop) / kRate;
    thud *= thudK;
    drop *= dropK;
    crunch *= crunchK;
  }
  for (int c = 0; c < 6; ++c) {
    const std::size_t at = Samples(0.01 + 0.12 * rng.Value());
    const float gain = 0.25f + 0.35f * rng.Value();
    const std::size_t len = Samples(0.004);
    for (std::size_t i = 0; i < len && at + i < n; ++i) {
      const float shape = std::sin(static_cast<float>(std::numbers::pi) * static_cast<float>(i) /
                                   static_cast<float>(len));
      out[at + i] += Noise(rng) * gain * shape;
    }
  }
  FadeOutTail(out, Samples(0.03));
  NormalisePeak(out, 0.9f);
  return out;
}

// 0.25 s: two rising square-ish tones, B5 then E6, the second ringing out.
std::vector<float> MakeCoin() {
  WaveTables tables;
  LoopBuffer out(Samples(kCoinSeconds) + Samples(0.05));  // room for the tail, trimmed below
  Voice first = Plain(Wave::kSquare, 0.002f, 0.2f, 0.8f, 0.006f);
  Voice second = Plain(Wave::kSquare, 0.002f, 0.04f, 0.0f, 0.01f);
  PlayTone(out, tables, first, 0, Samples(0.07), MidiHz(83), 1.0f);
  PlayTone(out, tables, second, Samples(0.075), Samples(0.165), MidiHz(88), 1.0f);
  std::vector<float> s = std::move(out.samples());
  s.resize(Samples(kCoinSeconds));
  FadeOutTail(s, Samples(0.02));
  NormalisePeak(s, 0.7f);
  return s;
}

std::vector<float> MakeClick() {
  WaveTables tables;
  LoopBuffer out(Samples(kClickSeconds) + Samples(0.02));
  Voice tick = Plain(Wave::kSquare, 0.0005f, 0.02f, 0.0f, 0.005f);
  PlayTone(out, tables, tick, 0, Samples(0.025), MidiHz(96), 1.0f);
  std::vector<float> s = std::move(out.samples());
  s.resize(Samples(kClickSeconds));
  FadeOutTail(s, Samples(0.01));
  NormalisePeak(s, 0.5f);
  return s;
}

}  // namespace gridline::synth
