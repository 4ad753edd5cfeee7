/*
 * Renders single notes and drum hits sample by sample and adds them to a LoopBuffer. PlayTone
 * plays a pitched voice with its own attack, decay and release, while the kick, snare and hat take
 * their loudness from HitEnvelope. Oscillators read wave tables with 32-bit unsigned phases, which
 * wrap round on overflow. Starts and gates are counted in samples, and sound is added through a
 * cursor, so hits can overlap.
 */
#include "content/sound/instruments.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/sound/signal.hpp"

namespace gridline::synth {

namespace {

// A decaying hit, zero at both ends: linear rise over 1.5 ms, exponential fall with `tau`, and
// a smooth fade over the last fifth so the tail ends exactly at silence.
class HitEnvelope {
 public:
  // The length follows from the decay: a tau of 0.1 s gives a hit of 0.45 s, whose last 0.09 s are
  // the fade.
  explicit HitEnvelope(double tau)
      : total_(Samples(tau * 4.5)), rise_(Samples(0.0015)), k_(DecayFactor(tau)) {}
  std::size_t total() const { return total_; }
  // Call once per sample with n rising from 0, since the level decays by one step on each call.
  float Next(std::size_t n) {
    float e = n < rise_ ? static_cast<float>(n) / static_cast<float>(rise_) : 1.0f;
    e *= level_;
    level_ *= k_;
    const std::size_t fade = total_ / 5;
    // On the last sample, n = total_ - 1, u is exactly 1 and the output 0. With a total under 5
    // samples `fade` is 0 and this branch is not reached, so nothing divides by zero.
    if (n + fade >= total_) {
      const float u =
          std::min(static_cast<float>(n + fade - total_ + 1) / static_cast<float>(fade), 1.0f);
      e *= 1 - u * u * (3 - 2 * u);  // smoothstep from 1 down to 0
    }
    return e;
  }

 private:
  std::size_t total_, rise_;
  float k_, level_ = 1;
};

}  // namespace

// The note lasts `gate` samples, then fades over the release, so it sounds longer than the gate.
void PlayTone(LoopBuffer& out, WaveTables& tables, const Voice& v, std::size_t start,
              std::size_t gate, double hz, float gain) {
  // At least 32 samples each way: a shorter ramp would click, and a zero one would divide by zero
  // below.
  const std::size_t attack = std::max<std::size_t>(Samples(v.attack), 32);
  const std::size_t release = std::max<std::size_t>(Samples(v.release), 32);
  // Keeps the release from starting before the attack has reached full level.
  gate = std::max(gate, attack);
  const std::size_t total = gate + release;
  // 1200 cents make an octave, so a depth of 100 cents gives 2^(1/12) - 1, about 0.059 of the
  // pitch.
  const float vibDepth = static_cast<float>(std::pow(2.0, v.vibratoCents / 1200.0) - 1);
  const float detune = static_cast<float>(std::pow(2.0, v.detuneCents / 1200.0));
  // The table is requested for the highest pitch the tone reaches, with detune and vibrato at
  // their peak. FM voices use sines only, whatever their wave.
  const WaveTable& table =
      v.fmRatio > 0 ? tables.Sine() : tables.Get(v.wave, hz * detune * (1 + vibDepth));
  const WaveTable& sine = tables.Sine();
  const float inc = static_cast<float>(hz / kRate * kCycle);  // phase units per sample
  const std::uint32_t vibStep = PhaseStep(v.vibratoHz / kRate);
  const float decayK = DecayFactor(v.decay);
  const float cutoffK = DecayFactor(v.cutoffDecay);
  const float fmK = DecayFactor(v.fmDecay);
  const float fmDepth = static_cast<float>(v.fmIndex / kTwoPi * kCycle);  // radians → phase
  // The second oscillator starts 0.37 of a cycle ahead, so the detuned pair does not begin in
  // step.
  std::uint32_t ph1 = 0, ph2 = PhaseStep(0.37), vph = 0, mph = 0;
  float level = 1, sweep = 1, fm = 1, lp = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < total; ++n) {
    float env;
    if (n < attack) {
      env = static_cast<float>(n) / static_cast<float>(attack);
    } else {
      // Starts at 1, where the attack ended, and falls towards the sustain level: with a sustain
      // of 0.8 it is 0.8 + 0.2 * level.
      env = v.sustain + (1 - v.sustain) * level;
      level *= decayK;
    }
    // Scales whatever level the decay has reached, so there is no jump at the gate.
    if (n >= gate) env *= 1 - static_cast<float>(n - gate) / static_cast<float>(release);

    float step = inc;
    if (v.vibratoHz > 0) {
      step *= 1 + vibDepth * sine.At(vph);
      vph += vibStep;
    }
    float s;
    if (v.fmRatio > 0) {
      // The offset is negative for half of the modulator's cycle. Converting a negative float
      // straight to unsigned is undefined, whereas going through a signed integer wraps the phase
      // backwards.
      const auto offset = static_cast<std::int64_t>(fmDepth * fm * sine.At(mph));
      s = sine.At(ph1 + static_cast<std::uint32_t>(offset));
      mph += static_cast<std::uint32_t>(step * v.fmRatio);
      fm *= fmK;
    } else {
      s = table.At(ph1);
      if (v.detuneCents > 0) {
        s = 0.5f * (s + table.At(ph2));
        ph2 += static_cast<std::uint32_t>(step * detune);
      }
    }
    ph1 += static_cast<std::uint32_t>(step);
    if (v.cutoffHz > 0) {
      // One-pole low-pass whose cutoff slides from cutoffHz towards cutoffEndHz as `sweep` decays
      // from 1, so the coefficient is recomputed for each sample.
      lp += OnePole(v.cutoffEndHz + (v.cutoffHz - v.cutoffEndHz) * sweep) * (s - lp);
      sweep *= cutoffK;
      s = lp;
    }
    cursor.Add(s * env * gain);
  }
}

void PlayKick(LoopBuffer& out, WaveTables& tables, const DrumKit& kit, std::size_t start,
              float gain) {
  const WaveTable& sine = tables.Sine();
  HitEnvelope env(kit.kickDecay);
  const float dropK = DecayFactor(kit.kickDrop);
  const float endStep = static_cast<float>(kit.kickEndHz / kRate * kCycle);
  const float dropStep = static_cast<float>((kit.kickHz - kit.kickEndHz) / kRate * kCycle);
  float drop = 1;
  std::uint32_t ph = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < env.total(); ++n) {
    cursor.Add(sine.At(ph) * env.Next(n) * gain);
    // The pitch slides from kickHz to kickEndHz: with 150 and 50 Hz, a `drop` of 0.5 gives 100 Hz.
    ph += static_cast<std::uint32_t>(endStep + dropStep * drop);
    drop *= dropK;
  }
}

// Takes the generator by reference and draws noise for each sample, so a longer decay also changes
// the noise of whatever is played later from the same stream.
void PlaySnare(LoopBuffer& out, WaveTables& tables, Random& rng, const DrumKit& kit,
               std::size_t start, float gain) {
  const WaveTable& sine = tables.Sine();
  HitEnvelope noiseEnv(kit.snareDecay);
  const float toneK = DecayFactor(0.045);
  const float lowA = OnePole(kit.snareBrightHz), highA = OnePole(900);
  const std::uint32_t step = PhaseStep(kit.snareToneHz / kRate);
  float tone = 1, low = 0, rumble = 0;
  std::uint32_t ph = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < noiseEnv.total(); ++n) {
    low += lowA * (Noise(rng) - low);
    // Subtracting this second, lower low-pass from the first leaves a band of noise between 900 Hz
    // and the kit's brightness.
    rumble += highA * (low - rumble);
    const float e = noiseEnv.Next(n);
    const float body = sine.At(ph) * tone * 0.6f;
    // The body decays by its own factor on top of the shared envelope, so it dies away before the
    // noise.
    tone *= toneK;
    ph += step;
    cursor.Add(((low - rumble) * 1.4f + body) * e * gain);
  }
}

void PlayHat(LoopBuffer& out, Random& rng, double tau, std::size_t start, float gain) {
  HitEnvelope env(tau);
  const float a = OnePole(6500);
  float low = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < env.total(); ++n) {
    const float x = Noise(rng);
    low += a * (x - low);
    // The noise minus its low-passed part leaves the high frequencies, the hiss of the hat.
    cursor.Add((x - low) * env.Next(n) * gain);
  }
}

}  // namespace gridline::synth
