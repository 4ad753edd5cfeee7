#pragma once

#include <cstddef>

#include "content/sound/loop_buffer.hpp"
#include "content/sound/wave_table.hpp"
#include "platform/random/random.hpp"

// The instruments the music is played on: pitched voices and a drum kit. Each one adds a note
// or a hit into a loop being rendered.
namespace gridline::synth {

// A pitched instrument: oscillator, envelope, and optional detune, vibrato, filter sweep and FM.
struct Voice {
  Wave wave = Wave::kSine;
  float attack = 0.005f;  // s, linear rise
  float decay = 0.2f;     // s, time constant from full level toward `sustain`
  float sustain = 0.6f;   // level held until the note ends
  float release = 0.05f;  // s, linear fall after the note ends
  float detuneCents = 0;  // > 0: a second oscillator this much sharp, mixed equally
  float vibratoHz = 0;
  float vibratoCents = 0;
  float cutoffHz = 0;        // > 0: one-pole low-pass sweeping from here …
  float cutoffEndHz = 0;     // … toward here …
  float cutoffDecay = 0.1f;  // … with this time constant (s)
  float fmRatio = 0;         // > 0: sine carrier phase-modulated by a sine this many times higher
  float fmIndex = 0;         // modulation depth (radians) at the note's start …
  float fmDecay = 0.2f;      // … fading with this time constant (s)
};

// Voices are written as a plain wave and envelope, then dressed with a filter sweep, vibrato
// or a detuned twin; a bell is two-operator FM.
constexpr Voice Plain(Wave wave, float attack, float decay, float sustain, float release) {
  return Voice{
      .wave = wave, .attack = attack, .decay = decay, .sustain = sustain, .release = release};
}
constexpr Voice Filtered(Voice v, float fromHz, float toHz, float tau) {
  v.cutoffHz = fromHz;
  v.cutoffEndHz = toHz;
  v.cutoffDecay = tau;
  return v;
}
constexpr Voice Vibrato(Voice v, float hz, float cents) {
  v.vibratoHz = hz;
  v.vibratoCents = cents;
  return v;
}
constexpr Voice Detuned(Voice v, float cents) {
  v.detuneCents = cents;
  return v;
}
constexpr Voice Bell(float ratio, float index, float fmDecay, float decay) {
  Voice v = Plain(Wave::kSine, 0.002f, decay, 0.0f, 0.08f);
  v.fmRatio = ratio;
  v.fmIndex = index;
  v.fmDecay = fmDecay;
  return v;
}

// A note of `hz` from sample `start`, held for `gate` samples, then released.
void PlayTone(LoopBuffer& out, WaveTables& tables, const Voice& v, std::size_t start,
              std::size_t gate, double hz, float gain);

struct DrumKit {
  float kickHz = 150;       // kick pitch at the hit …
  float kickEndHz = 45;     // … dropping to this …
  float kickDrop = 0.03f;   // … with this time constant (s)
  float kickDecay = 0.16f;  // s
  float snareToneHz = 190;
  float snareDecay = 0.1f;     // s
  float snareBrightHz = 7000;  // low-pass on the snare's noise
  float hatDecay = 0.03f;      // s, closed hat
  float openHatDecay = 0.15f;  // s
};

void PlayKick(LoopBuffer& out, WaveTables& tables, const DrumKit& kit, std::size_t start,
              float gain);
void PlaySnare(LoopBuffer& out, WaveTables& tables, Random& rng, const DrumKit& kit,
               std::size_t start, float gain);
// A hi-hat whose noise decays with time constant `tau` (s): closed or open.
void PlayHat(LoopBuffer& out, Random& rng, double tau, std::size_t start, float gain);

}  // namespace gridline::synth
