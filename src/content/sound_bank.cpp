#include "content/sound_bank.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <numbers>
#include <utility>

namespace gridline {

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2 * std::numbers::pi;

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
Rng ClipRng(std::uint32_t seed, std::uint32_t clip) {
  return Rng((static_cast<std::uint64_t>(seed) << 32) ^ (0x5851F42Du * (clip + 1)));
}

std::size_t Samples(double seconds) {
  return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kRate));
}

// Per-sample factor of an exponential decay with time constant `tau` seconds.
float DecayFactor(double tau) {
  return static_cast<float>(std::exp(-1.0 / (std::max(tau, 1e-4) * kRate)));
}

// One-pole low-pass coefficient for `hz`: w / (1 + w) is close to 1 - e^-w and stays below 1.
float OnePole(float hz) {
  const float w = static_cast<float>(kTwoPi / kRate) * std::max(hz, 1.0f);
  return w / (1 + w);
}

double MidiHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// ---------------------------------------------------------------------------------------------
// Oscillators: one period of each wave as a table, band-limited to the note that plays it.

enum class Wave { kSine, kTriangle, kSquare, kPulse, kSaw, kOrgan, kSoft };

constexpr int kTableSize = 2048;  // 2^11
constexpr int kFractionBits = 32 - 11;
constexpr std::uint32_t kFractionMask = (1u << kFractionBits) - 1;
constexpr float kFractionScale = 1.0f / static_cast<float>(1u << kFractionBits);
constexpr int kMaxHarmonics = 16;

// Phase accumulator units per cycle.
constexpr double kCycle = 4294967296.0;

// `cycles` of a period in phase-accumulator units, wrapped to 32 bits (a note's step per
// sample is hz / rate cycles).
std::uint32_t PhaseStep(double cycles) {
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(cycles * kCycle)));
}

struct WaveTable {
  std::array<float, kTableSize + 1> v{};  // v[kTableSize] == v[0], for interpolation

  // `phase`: a whole cycle is 2^32, so a phase accumulator wraps by itself.
  float At(std::uint32_t phase) const {
    const std::uint32_t i = phase >> kFractionBits;
    const float f = static_cast<float>(phase & kFractionMask) * kFractionScale;
    return v[i] + (v[i + 1] - v[i]) * f;
  }
};

// Harmonic h's amplitude in `wave` (sine series).
double HarmonicAmplitude(Wave wave, int h) {
  const bool odd = h % 2 == 1;
  switch (wave) {
    case Wave::kSine:
      return h == 1 ? 1 : 0;
    case Wave::kTriangle:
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

// Tables are built on first use and kept for one bank's generation.
class WaveTables {
 public:
  // The table for `wave` with no harmonic above ~18 kHz when played at up to `topHz`.
  const WaveTable& Get(Wave wave, double topHz) {
    const int harmonics =
        std::clamp(static_cast<int>(18000.0 / std::max(topHz, 1.0)), 1, kMaxHarmonics);
    auto& slot = tables_[{static_cast<int>(wave), harmonics}];
    if (!slot) slot = Build(wave, harmonics);
    return *slot;
  }
  const WaveTable& Sine() { return Get(Wave::kSine, 1); }

 private:
  static std::unique_ptr<WaveTable> Build(Wave wave, int harmonics) {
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
      t->v[static_cast<std::size_t>(i)] =
          static_cast<float>(acc[static_cast<std::size_t>(i)] / peak);
    }
    t->v[kTableSize] = t->v[0];
    return t;
  }

  std::map<std::pair<int, int>, std::unique_ptr<WaveTable>> tables_;
};

// ---------------------------------------------------------------------------------------------
// A loop being rendered: whatever runs past the end continues at the start, so a note or an
// echo that crosses the wrap is heard whole and the loop has no seam.

class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t n) : s_(n, 0.0f) {}

  std::vector<float>& samples() { return s_; }

  // Writes consecutive samples from `start` on, wrapping.
  class Cursor {
   public:
    Cursor(std::vector<float>& s, std::size_t start) : s_(s), i_(start % s.size()) {}
    void Add(float v) {
      s_[i_] += v;
      if (++i_ == s_.size()) i_ = 0;
    }

   private:
    std::vector<float>& s_;
    std::size_t i_;
  };
  Cursor At(std::size_t start) { return Cursor(s_, start); }

  // Feedback echo: y[i] = x[i] + feedback * y[i - delay], around the loop. Two laps let the
  // echoes that cross the wrap settle (feedback^(laps × size / delay) is far below hearing).
  void Echo(std::size_t delay, float feedback) {
    if (delay == 0 || delay >= s_.size()) return;
    const std::vector<float> dry = s_;
    const std::size_t n = s_.size();
    for (int lap = 0; lap < 2; ++lap) {
      for (std::size_t i = 0; i < n; ++i)
        s_[i] = dry[i] + feedback * s_[(i + n - delay) % n];
    }
  }

 private:
  std::vector<float> s_;
};

// Runs `filter` (float → float, with state) over a loop as if the loop had been playing
// forever: one lap to bring the state to what the end leaves, then the lap that is kept.
template <class Filter>
std::vector<float> FilterLoop(const std::vector<float>& x, Filter filter) {
  for (float v : x)
    filter(v);
  std::vector<float> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    y[i] = filter(x[i]);
  return y;
}

// State-variable filter (trapezoidal), band-pass and low-pass outputs.
class Svf {
 public:
  Svf(double hz, double q) {
    const double g = std::tan(std::numbers::pi * hz / kRate);
    const double k = 1 / q;
    a1_ = static_cast<float>(1 / (1 + g * (g + k)));
    a2_ = static_cast<float>(g) * a1_;
    a3_ = static_cast<float>(g) * a2_;
  }
  void Run(float x) {
    const float v3 = x - ic2_;
    band_ = a1_ * ic1_ + a2_ * v3;
    low_ = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * band_ - ic1_;
    ic2_ = 2 * low_ - ic2_;
  }
  float band() const { return band_; }
  float low() const { return low_; }

 private:
  float a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0, band_ = 0, low_ = 0;
};

void NormalisePeak(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s)
    top = std::max(top, std::abs(v));
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : s)
    v *= k;
}

// Raised-cosine fade over the last `n` samples, down to exactly zero.
void FadeOutTail(std::vector<float>& s, std::size_t n) {
  n = std::min(n, s.size());
  for (std::size_t i = 0; i < n; ++i) {
    const double u = static_cast<double>(i + 1) / static_cast<double>(n);  // 1/n … 1
    s[s.size() - n + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * u));
  }
}

AudioClipPtr MakeClip(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = kRate;
  clip->samples = std::move(samples);
  return clip;
}

// ---------------------------------------------------------------------------------------------
// Instruments.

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

void PlayTone(LoopBuffer& out, WaveTables& tables, const Voice& v, std::size_t start,
              std::size_t gate, double hz, float gain) {
  const std::size_t attack = std::max<std::size_t>(Samples(v.attack), 32);
  const std::size_t release = std::max<std::size_t>(Samples(v.release), 32);
  gate = std::max(gate, attack);
  const std::size_t total = gate + release;
  const float vibDepth = static_cast<float>(std::pow(2.0, v.vibratoCents / 1200.0) - 1);
  const float detune = static_cast<float>(std::pow(2.0, v.detuneCents / 1200.0));
  const WaveTable& table =
      v.fmRatio > 0 ? tables.Sine() : tables.Get(v.wave, hz * detune * (1 + vibDepth));
  const WaveTable& sine = tables.Sine();
  const float inc = static_cast<float>(hz / kRate * kCycle);  // phase units per sample
  const std::uint32_t vibStep = PhaseStep(v.vibratoHz / kRate);
  const float decayK = DecayFactor(v.decay);
  const float cutoffK = DecayFactor(v.cutoffDecay);
  const float fmK = DecayFactor(v.fmDecay);
  const float fmDepth = static_cast<float>(v.fmIndex / kTwoPi * kCycle);  // radians → phase
  std::uint32_t ph1 = 0, ph2 = PhaseStep(0.37), vph = 0, mph = 0;
  float level = 1, sweep = 1, fm = 1, lp = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < total; ++n) {
    float env;
    if (n < attack) {
      env = static_cast<float>(n) / static_cast<float>(attack);
    } else {
      env = v.sustain + (1 - v.sustain) * level;
      level *= decayK;
    }
    if (n >= gate) env *= 1 - static_cast<float>(n - gate) / static_cast<float>(release);

    float step = inc;
    if (v.vibratoHz > 0) {
      step *= 1 + vibDepth * sine.At(vph);
      vph += vibStep;
    }
    float s;
    if (v.fmRatio > 0) {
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
      lp += OnePole(v.cutoffEndHz + (v.cutoffHz - v.cutoffEndHz) * sweep) * (s - lp);
      sweep *= cutoffK;
      s = lp;
    }
    cursor.Add(s * env * gain);
  }
}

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

// A decaying hit, zero at both ends: linear rise over 1.5 ms, exponential fall with `tau`, and
// a smooth fade over the last fifth so the tail ends exactly at silence.
class HitEnvelope {
 public:
  explicit HitEnvelope(double tau)
      : total_(Samples(tau * 4.5)), rise_(Samples(0.0015)), k_(DecayFactor(tau)) {}
  std::size_t total() const { return total_; }
  float Next(std::size_t n) {
    float e = n < rise_ ? static_cast<float>(n) / static_cast<float>(rise_) : 1.0f;
    e *= level_;
    level_ *= k_;
    const std::size_t fade = total_ / 5;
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
    ph += static_cast<std::uint32_t>(endStep + dropStep * drop);
    drop *= dropK;
  }
}

void PlaySnare(LoopBuffer& out, WaveTables& tables, Rng& rng, const DrumKit& kit, std::size_t start,
               float gain) {
  const WaveTable& sine = tables.Sine();
  HitEnvelope noiseEnv(kit.snareDecay);
  const float toneK = DecayFactor(0.045);
  const float lowA = OnePole(kit.snareBrightHz), highA = OnePole(900);
  const std::uint32_t step = PhaseStep(kit.snareToneHz / kRate);
  float tone = 1, low = 0, rumble = 0;
  std::uint32_t ph = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < noiseEnv.total(); ++n) {
    low += lowA * (rng.Noise() - low);
    rumble += highA * (low - rumble);
    const float e = noiseEnv.Next(n);
    const float body = sine.At(ph) * tone * 0.6f;
    tone *= toneK;
    ph += step;
    cursor.Add(((low - rumble) * 1.4f + body) * e * gain);
  }
}

void PlayHat(LoopBuffer& out, Rng& rng, double tau, std::size_t start, float gain) {
  HitEnvelope env(tau);
  const float a = OnePole(6500);
  float low = 0;
  auto cursor = out.At(start);
  for (std::size_t n = 0; n < env.total(); ++n) {
    const float x = rng.Noise();
    low += a * (x - low);
    cursor.Add((x - low) * env.Next(n) * gain);
  }
}

// ---------------------------------------------------------------------------------------------
// Music: a small pattern sequencer. A bar is a row of steps, four to a beat; a pattern is one
// bar written as characters, one per step:
//   drums  'x' hit, 'X' accent, 'g' ghost, 'o' open hat, '.' nothing
//   bass   '1' '3' '5' '7' the chord's root, third, fifth, seventh; '8' the root an octave up;
//          '-' holds the note before, '.' rest
//   chords 'x' the chord (held through '-'), '.' rest
//   lead   'x' a melody note (held through '-'), '.' rest

using Scale = std::array<int, 7>;
constexpr Scale kIonian = {0, 2, 4, 5, 7, 9, 11};
constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};
constexpr Scale kPhrygian = {0, 1, 3, 5, 7, 8, 10};
constexpr Scale kLydian = {0, 2, 4, 6, 7, 9, 11};
constexpr Scale kMixolydian = {0, 2, 4, 5, 7, 9, 10};
constexpr Scale kAeolian = {0, 2, 3, 5, 7, 8, 10};
constexpr Scale kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

// Semitones above the tonic of scale degree `degree` (0 = tonic; 7 = the octave).
int DegreeSemitones(const Scale& scale, int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return scale[static_cast<std::size_t>(degree - octave * 7)] + 12 * octave;
}

enum class Melody { kWalk, kArpeggio };

struct Mix {
  float kick = 0.9f, snare = 0.45f, hat = 0.16f, bass = 0.42f, pad = 0.1f, lead = 0.26f;
};

struct MusicStyle {
  int key = 9;  // tonic's pitch class, 0 = C
  Scale scale = kAeolian;
  double bpm = 120;
  int beatsPerBar = 4;
  int bars = 8;
  const char* progression = "0";  // chord per bar, as scale degrees of the chord roots
  const char* kick = "";
  const char* snare = "";
  const char* hat = "";
  const char* bass = "";
  const char* chords = "";
  const char* lead = "";
  Melody melody = Melody::kWalk;
  bool sevenths = false;  // the chords add their seventh
  float swing = 0;        // off-beat sixteenths late by this fraction of a step
  int padOctave = 1;      // octaves above the bass
  int leadOctave = 2;     // octaves above the bass
  int echoSteps = 3;      // lead echo delay
  float echoFeedback = 0.3f;
  Voice bassVoice, padVoice, leadVoice;
  DrumKit kit;
  Mix mix;
  float peak = 0.8f;
};

char StepAt(const char* pattern, int step) {
  for (int i = 0; i < step; ++i) {
    if (pattern[i] == '\0') return '.';
  }
  return pattern[step] == '\0' ? '.' : pattern[step];
}

// Length in steps of the note starting at `step` (itself plus the holds after it).
int HeldSteps(const char* pattern, int step, int stepsPerBar) {
  int n = 1;
  while (step + n < stepsPerBar && StepAt(pattern, step + n) == '-')
    ++n;
  return n;
}

int BassDegreeOffset(char c) {
  switch (c) {
    case '3':
      return 2;
    case '5':
      return 4;
    case '7':
      return 6;
    case '8':
      return 7;
    default:
      return 0;
  }
}

// A melody note as a rung on the chord's ladder (0 root, 1 third, 2 fifth, 3 root an octave
// up, …) plus an optional step to a neighbouring scale tone.
struct MelodyNote {
  int rung = 3;
  int neighbour = 0;
};

int RungDegrees(int rung) {
  return 2 * (rung % 3) + 7 * (rung / 3);
}

std::vector<MelodyNote> MakeMelodyBar(const MusicStyle& st, Rng& rng, int stepsPerBar, bool cadence,
                                      int& rung) {
  std::vector<MelodyNote> notes;
  int arp = 0;
  for (int i = 0; i < stepsPerBar; ++i) {
    if (StepAt(st.lead, i) != 'x') continue;
    MelodyNote note;
    if (st.melody == Melody::kArpeggio) {
      constexpr std::array<int, 6> kShape = {0, 1, 2, 3, 2, 1};
      note.rung = 1 + kShape[static_cast<std::size_t>(arp++ % 6)] + (rng.Below(4) == 0 ? 1 : 0);
    } else {
      constexpr std::array<int, 7> kMoves = {-2, -1, -1, 0, 1, 1, 2};
      rung = std::clamp(rung + kMoves[static_cast<std::size_t>(rng.Below(7))], 1, 6);
      note.rung = rung;
      // Off-beat notes sometimes pass through a neighbouring scale tone.
      if (i % 2 == 1 && rng.Below(5) == 0) note.neighbour = rng.Below(2) == 0 ? -1 : 1;
    }
    notes.push_back(note);
  }
  // The loop's last bar comes home to the root, leading back into the first.
  if (cadence && !notes.empty()) notes.back() = MelodyNote{3, 0};
  return notes;
}

std::vector<float> RenderMusic(const MusicStyle& st, WaveTables& tables, Rng rng) {
  const int stepsPerBar = st.beatsPerBar * 4;
  const std::size_t stepLen = static_cast<std::size_t>(std::lround(kRate * 60.0 / st.bpm / 4));
  const std::size_t length = stepLen * static_cast<std::size_t>(stepsPerBar * st.bars);
  // Drums, bass and chords go straight to the mix; the lead has its own buffer for its echo.
  LoopBuffer mix(length), lead(length);
  const int bassTonic = 24 + st.key + (st.key < 4 ? 12 : 0);  // E1 … D#2
  const std::size_t swingLen =
      static_cast<std::size_t>(std::lround(st.swing * static_cast<double>(stepLen)));

  auto stepStart = [&](int bar, int step) {
    std::size_t s = (static_cast<std::size_t>(bar * stepsPerBar + step)) * stepLen;
    if (step % 2 == 1) s += swingLen;
    return s;
  };
  auto gateOf = [&](int steps) {
    return static_cast<std::size_t>(static_cast<double>(steps * stepLen) * 0.85);
  };

  // The melody: phrases of two bars (four in longer loops) repeat, shaped onto each bar's
  // chord; the loop's last bar gets its own ending.
  const int phraseBars = st.bars >= 8 ? 4 : 2;
  std::vector<std::vector<MelodyNote>> phrase;
  int rung = 3;
  for (int b = 0; b < phraseBars; ++b) {
    phrase.push_back(MakeMelodyBar(st, rng, stepsPerBar, false, rung));
  }
  const std::vector<MelodyNote> ending = MakeMelodyBar(st, rng, stepsPerBar, true, rung);

  const int progressionLength = static_cast<int>(std::char_traits<char>::length(st.progression));
  for (int bar = 0; bar < st.bars; ++bar) {
    const int chord = st.progression[bar % std::max(progressionLength, 1)] - '0';
    auto note = [&](int degreeFromChord, int octaves) {
      return bassTonic + 12 * octaves + DegreeSemitones(st.scale, chord + degreeFromChord);
    };

    for (int i = 0; i < stepsPerBar; ++i) {
      const std::size_t at = stepStart(bar, i);
      switch (StepAt(st.kick, i)) {
        case 'x':
        case 'X':
          PlayKick(mix, tables, st.kit, at, st.mix.kick);
          break;
        case 'g':
          PlayKick(mix, tables, st.kit, at, st.mix.kick * 0.5f);
          break;
        default:
          break;
      }
      switch (StepAt(st.snare, i)) {
        case 'x':
          PlaySnare(mix, tables, rng, st.kit, at, st.mix.snare);
          break;
        case 'X':
          PlaySnare(mix, tables, rng, st.kit, at, st.mix.snare * 1.25f);
          break;
        case 'g':
          PlaySnare(mix, tables, rng, st.kit, at, st.mix.snare * 0.3f);
          break;
        default:
          break;
      }
      const float hatJitter = 0.85f + 0.3f * rng.Uniform();  // a drummer never hits twice alike
      switch (StepAt(st.hat, i)) {
        case 'x':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.mix.hat * hatJitter);
          break;
        case 'X':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.mix.hat * 1.4f * hatJitter);
          break;
        case 'g':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.mix.hat * 0.5f * hatJitter);
          break;
        case 'o':
          PlayHat(mix, rng, st.kit.openHatDecay, at, st.mix.hat * 0.9f * hatJitter);
          break;
        default:
          break;
      }

      const char b = StepAt(st.bass, i);
      if (b != '.' && b != '-') {
        const double hz = MidiHz(note(BassDegreeOffset(b), 0));
        PlayTone(mix, tables, st.bassVoice, at, gateOf(HeldSteps(st.bass, i, stepsPerBar)), hz,
                 st.mix.bass);
      }
      if (StepAt(st.chords, i) == 'x') {
        const std::size_t gate = gateOf(HeldSteps(st.chords, i, stepsPerBar));
        const int tones = st.sevenths ? 4 : 3;
        for (int t = 0; t < tones; ++t) {
          PlayTone(mix, tables, st.padVoice, at, gate, MidiHz(note(2 * t, st.padOctave)),
                   st.mix.pad);
        }
      }
    }

    const bool last = bar == st.bars - 1 && st.bars > 1;
    const std::vector<MelodyNote>& melody = last ? ending : phrase[bar % phraseBars];
    std::size_t k = 0;
    for (int i = 0; i < stepsPerBar && k < melody.size(); ++i) {
      if (StepAt(st.lead, i) != 'x') continue;
      const MelodyNote& m = melody[k++];
      const double hz = MidiHz(note(RungDegrees(m.rung) + m.neighbour, st.leadOctave));
      PlayTone(lead, tables, st.leadVoice, stepStart(bar, i),
               gateOf(HeldSteps(st.lead, i, stepsPerBar)), hz, st.mix.lead);
    }
  }

  lead.Echo(stepLen * static_cast<std::size_t>(st.echoSteps), st.echoFeedback);
  std::vector<float> out = std::move(mix.samples());
  for (std::size_t i = 0; i < length; ++i)
    out[i] += lead.samples()[i];
  NormalisePeak(out, st.peak);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The ten tracks' styles.

Voice Preset(Wave wave, float attack, float decay, float sustain, float release) {
  Voice v;
  v.wave = wave;
  v.attack = attack;
  v.decay = decay;
  v.sustain = sustain;
  v.release = release;
  return v;
}

Voice Filtered(Voice v, float fromHz, float toHz, float tau) {
  v.cutoffHz = fromHz;
  v.cutoffEndHz = toHz;
  v.cutoffDecay = tau;
  return v;
}

Voice Vibrato(Voice v, float hz, float cents) {
  v.vibratoHz = hz;
  v.vibratoCents = cents;
  return v;
}

Voice Detuned(Voice v, float cents) {
  v.detuneCents = cents;
  return v;
}

Voice Bell(float ratio, float index, float fmDecay, float decay) {
  Voice v = Preset(Wave::kSine, 0.002f, decay, 0.0f, 0.08f);
  v.fmRatio = ratio;
  v.fmIndex = index;
  v.fmDecay = fmDecay;
  return v;
}

std::array<MusicStyle, kMusicTrackCount> TrackStyles() {
  std::array<MusicStyle, kMusicTrackCount> s;

  // 0: A minor, 128 bpm, four on the floor, driving filtered-saw eighths, square lead.
  s[0].key = 9;
  s[0].scale = kAeolian;
  s[0].bpm = 128;
  s[0].bars = 8;
  s[0].progression = "0526";
  s[0].kick = "x...x...x...x...";
  s[0].snare = "....x.......x...";
  s[0].hat = "g.x.g.x.g.x.g.xg";
  s[0].bass = "1.1.1.1.1.1.5.8.";
  s[0].chords = "x---------------";
  s[0].lead = "x.x.x---x.x.x---";
  s[0].bassVoice = Filtered(Preset(Wave::kSaw, 0.003f, 0.15f, 0.5f, 0.03f), 2200, 280, 0.07f);
  s[0].padVoice = Detuned(Preset(Wave::kSoft, 0.12f, 1.0f, 0.8f, 0.2f), 7);
  s[0].leadVoice = Filtered(Vibrato(Preset(Wave::kSquare, 0.006f, 0.3f, 0.6f, 0.08f), 5.5f, 12),
                            4500, 2200, 0.15f);

  // 1: E dorian, 104 bpm, funky syncopated triangle bass, organ stabs, swung sixteenths.
  s[1].key = 4;
  s[1].scale = kDorian;
  s[1].bpm = 104;
  s[1].bars = 4;
  s[1].progression = "03";
  s[1].kick = "x.....x...x.....";
  s[1].snare = "....x..g.g..x..g";
  s[1].hat = "xgxgXgxgxgxgXgxg";
  s[1].bass = "1-.1..8-..5.1.3.";
  s[1].chords = "..x-..x-..x..x-.";
  s[1].lead = "x--.x.x-x--.x...";
  s[1].swing = 0.12f;
  s[1].sevenths = true;
  s[1].bassVoice = Preset(Wave::kTriangle, 0.004f, 0.2f, 0.3f, 0.04f);
  s[1].padVoice = Preset(Wave::kOrgan, 0.004f, 0.12f, 0.35f, 0.05f);
  s[1].leadVoice = Vibrato(Preset(Wave::kTriangle, 0.012f, 0.4f, 0.7f, 0.1f), 5, 20);
  s[1].kit.kickHz = 120;
  s[1].kit.kickDecay = 0.2f;
  s[1].kit.snareToneHz = 220;
  s[1].mix.pad = 0.09f;
  s[1].mix.lead = 0.3f;

  // 2: D major, 140 bpm, house: off-beat square bass, open hats, detuned-saw lead.
  s[2].key = 2;
  s[2].scale = kIonian;
  s[2].bpm = 140;
  s[2].bars = 8;
  s[2].progression = "0453";
  s[2].kick = "x...x...x...x...";
  s[2].snare = "....X.......X...";
  s[2].hat = "x.o.x.o.x.o.x.o.";
  s[2].bass = "..8...8...8...8.";
  s[2].chords = "x-------x-------";
  s[2].lead = "x.xx.xx.x.xx.x..";
  s[2].bassVoice = Filtered(Preset(Wave::kSquare, 0.003f, 0.1f, 0.4f, 0.03f), 1500, 300, 0.06f);
  s[2].padVoice =
      Detuned(Filtered(Preset(Wave::kSaw, 0.2f, 1.0f, 0.8f, 0.25f), 1400, 900, 0.5f), 10);
  s[2].leadVoice =
      Detuned(Filtered(Preset(Wave::kSaw, 0.004f, 0.2f, 0.5f, 0.06f), 5000, 1800, 0.12f), 8);
  s[2].kit.kickHz = 160;
  s[2].kit.kickDecay = 0.14f;
  s[2].kit.snareBrightHz = 9000;
  s[2].mix.lead = 0.22f;

  // 3: G mixolydian, 100 bpm, rock beat, root-fifth eighths, pulse lead.
  s[3].key = 7;
  s[3].scale = kMixolydian;
  s[3].bpm = 100;
  s[3].bars = 4;
  s[3].progression = "0630";
  s[3].kick = "x.....x.x.......";
  s[3].snare = "....X.......X...";
  s[3].hat = "X.x.X.x.X.x.X.x.";
  s[3].bass = "1.1.5.5.1.1.5.7.";
  s[3].chords = "x---..x-x---..x-";
  s[3].lead = "x-.x-.x-x-.x-.x-";
  s[3].bassVoice = Filtered(Preset(Wave::kPulse, 0.003f, 0.18f, 0.5f, 0.03f), 2500, 400, 0.08f);
  s[3].padVoice = Preset(Wave::kOrgan, 0.005f, 0.4f, 0.6f, 0.06f);
  s[3].leadVoice = Preset(Wave::kPulse, 0.004f, 0.15f, 0.45f, 0.06f);
  s[3].kit.kickHz = 130;
  s[3].kit.kickEndHz = 50;
  s[3].kit.kickDecay = 0.18f;
  s[3].kit.snareDecay = 0.14f;
  s[3].kit.snareToneHz = 170;
  s[3].mix.pad = 0.08f;
  s[3].mix.lead = 0.22f;

  // 4: C# phrygian, 150 bpm, galloping sixteenth bass, dark pad, FM bell lead.
  s[4].key = 1;
  s[4].scale = kPhrygian;
  s[4].bpm = 150;
  s[4].bars = 8;
  s[4].progression = "0106";
  s[4].kick = "x.........x.....";
  s[4].snare = "....x.......x...";
  s[4].hat = "x.xxx.xxx.xxx.xx";
  s[4].bass = "1.111.111.111.15";
  s[4].chords = "x-------x-------";
  s[4].lead = "x..x..x.x..x..x.";
  s[4].bassVoice = Filtered(Preset(Wave::kSaw, 0.002f, 0.08f, 0.3f, 0.02f), 1800, 200, 0.04f);
  s[4].padVoice = Detuned(Preset(Wave::kTriangle, 0.25f, 1.5f, 0.8f, 0.3f), 12);
  s[4].leadVoice = Bell(3.5f, 2.5f, 0.15f, 0.35f);
  s[4].leadOctave = 3;
  s[4].kit.kickHz = 180;
  s[4].kit.kickDecay = 0.12f;
  s[4].kit.snareDecay = 0.08f;
  s[4].kit.snareBrightHz = 10000;
  s[4].kit.hatDecay = 0.02f;
  s[4].mix.lead = 0.3f;

  // 5: F lydian, a waltz at 120 bpm: root-fifth-fifth bass, oom-pah-pah chords, flute lead.
  s[5].key = 5;
  s[5].scale = kLydian;
  s[5].bpm = 120;
  s[5].beatsPerBar = 3;
  s[5].bars = 8;
  s[5].progression = "0140";
  s[5].kick = "x...........";
  s[5].snare = "....g...g...";
  s[5].hat = "x.x.x.x.x.x.";
  s[5].bass = "1-..5-..5-..";
  s[5].chords = "....x-..x-..";
  s[5].lead = "x-----x-x-x-";
  s[5].echoSteps = 6;
  s[5].bassVoice = Preset(Wave::kSine, 0.005f, 0.3f, 0.6f, 0.06f);
  s[5].padVoice = Preset(Wave::kSoft, 0.006f, 0.2f, 0.4f, 0.06f);
  s[5].leadVoice = Vibrato(Preset(Wave::kSoft, 0.04f, 0.5f, 0.8f, 0.12f), 4.5f, 15);
  s[5].kit.kickHz = 110;
  s[5].kit.kickDecay = 0.2f;
  s[5].kit.snareDecay = 0.06f;
  s[5].mix.bass = 0.55f;
  s[5].mix.pad = 0.16f;
  s[5].mix.lead = 0.34f;

  // 6: B harmonic minor, 92 bpm half-time, long bass notes, swung hats, slow-vibrato saw lead.
  s[6].key = 11;
  s[6].scale = kHarmonicMinor;
  s[6].bpm = 92;
  s[6].bars = 4;
  s[6].progression = "0340";
  s[6].kick = "x.........x.....";
  s[6].snare = "........X.......";
  s[6].hat = "xgxgxgxgxgxgxgxg";
  s[6].bass = "1-------1---5-7-";
  s[6].chords = "x---------------";
  s[6].lead = "x-----x-x---x---";
  s[6].swing = 0.18f;
  s[6].echoFeedback = 0.4f;
  s[6].bassVoice = Filtered(Preset(Wave::kSaw, 0.01f, 0.5f, 0.6f, 0.1f), 900, 300, 0.3f);
  s[6].padVoice = Detuned(Preset(Wave::kSoft, 0.3f, 1.5f, 0.8f, 0.3f), 6);
  s[6].leadVoice = Detuned(
      Filtered(Vibrato(Preset(Wave::kSaw, 0.02f, 0.6f, 0.7f, 0.15f), 3.5f, 25), 3000, 1500, 0.4f),
      5);
  s[6].kit.kickHz = 100;
  s[6].kit.kickEndHz = 40;
  s[6].kit.kickDecay = 0.25f;
  s[6].kit.snareDecay = 0.16f;
  s[6].kit.snareToneHz = 160;

  // 7: Bb major, 132 bpm shuffle, walking bass, off-beat organ stabs, organ lead.
  s[7].key = 10;
  s[7].scale = kIonian;
  s[7].bpm = 132;
  s[7].bars = 8;
  s[7].progression = "0514";
  s[7].kick = "x.......x.......";
  s[7].snare = "....x.......x..g";
  s[7].hat = "x.xxx.xxx.xxx.xx";
  s[7].bass = "1---3---5---7---";
  s[7].chords = "..x...x...x...x.";
  s[7].lead = "x.x-x.x.x---..x.";
  s[7].swing = 0.2f;
  s[7].sevenths = true;
  s[7].bassVoice = Preset(Wave::kTriangle, 0.004f, 0.3f, 0.5f, 0.05f);
  s[7].padVoice = Preset(Wave::kOrgan, 0.003f, 0.08f, 0.2f, 0.04f);
  s[7].leadVoice = Preset(Wave::kOrgan, 0.005f, 1.0f, 0.9f, 0.05f);
  s[7].kit.kickHz = 140;
  s[7].kit.kickEndHz = 55;
  s[7].kit.snareToneHz = 210;
  s[7].mix.pad = 0.08f;
  s[7].mix.lead = 0.22f;

  // 8: F# minor, 116 bpm, octave-jumping sixteenth bass, saw pad, detuned square lead.
  s[8].key = 6;
  s[8].scale = kAeolian;
  s[8].bpm = 116;
  s[8].bars = 4;
  s[8].progression = "0565";
  s[8].kick = "x.......x.x.....";
  s[8].snare = "....X.......X...";
  s[8].hat = "x.x.x.x.x.x.x.x.";
  s[8].bass = "1818181818181818";
  s[8].chords = "x-------x-------";
  s[8].lead = "x---x-x-x---x-..";
  s[8].echoFeedback = 0.35f;
  s[8].bassVoice = Filtered(Preset(Wave::kSaw, 0.002f, 0.07f, 0.25f, 0.02f), 2000, 350, 0.05f);
  s[8].padVoice =
      Detuned(Filtered(Preset(Wave::kSaw, 0.3f, 1.0f, 0.8f, 0.3f), 1100, 800, 0.5f), 12);
  s[8].leadVoice =
      Detuned(Filtered(Preset(Wave::kSquare, 0.008f, 0.4f, 0.6f, 0.1f), 3000, 1500, 0.2f), 12);
  s[8].kit.snareDecay = 0.18f;
  s[8].kit.snareBrightHz = 5000;
  s[8].mix.bass = 0.36f;

  // 9: G# dorian, 146 bpm, syncopated sine sub bass, busy kit, fast triangle arpeggios.
  s[9].key = 8;
  s[9].scale = kDorian;
  s[9].bpm = 146;
  s[9].bars = 8;
  s[9].progression = "0362";
  s[9].kick = "x..x..x...x..x..";
  s[9].snare = "....x.......x.x.";
  s[9].hat = "xxgxxgxgxxgxxgxg";
  s[9].bass = "1..1..1.1..1..8.";
  s[9].chords = "x.......x.......";
  s[9].lead = "xxxxxxxx..xx.xx.";
  s[9].melody = Melody::kArpeggio;
  s[9].echoSteps = 2;
  s[9].echoFeedback = 0.25f;
  s[9].bassVoice = Preset(Wave::kSine, 0.006f, 0.4f, 0.8f, 0.05f);
  s[9].padVoice = Preset(Wave::kSoft, 0.01f, 0.3f, 0.3f, 0.1f);
  s[9].leadVoice = Preset(Wave::kTriangle, 0.003f, 0.12f, 0.2f, 0.03f);
  s[9].kit.kickHz = 170;
  s[9].kit.kickEndHz = 50;
  s[9].kit.kickDecay = 0.1f;
  s[9].kit.hatDecay = 0.025f;
  s[9].mix.bass = 0.55f;
  s[9].mix.pad = 0.14f;
  s[9].mix.lead = 0.3f;
  return s;
}

// The garage: E-flat major seventh chords at 80 bpm, slow pads, a soft bass and a sparse bell
// arpeggio with a long echo; no drums.
MusicStyle GarageStyle() {
  MusicStyle g;
  g.key = 3;
  g.scale = kIonian;
  g.bpm = 80;
  g.bars = 4;
  g.progression = "0534";
  g.bass = "1-------5-------";
  g.chords = "x---------------";
  g.lead = "x...x.....x...x.";
  g.melody = Melody::kArpeggio;
  g.sevenths = true;
  g.leadOctave = 3;
  g.echoFeedback = 0.45f;
  g.bassVoice = Preset(Wave::kSine, 0.08f, 1.0f, 0.7f, 0.4f);
  g.padVoice = Detuned(Preset(Wave::kSoft, 0.8f, 2.0f, 0.85f, 1.2f), 6);
  g.leadVoice = Bell(2.0f, 1.2f, 0.3f, 0.6f);
  g.mix.bass = 0.3f;
  g.mix.pad = 0.12f;
  g.mix.lead = 0.12f;
  g.peak = 0.5f;
  return g;
}

// ---------------------------------------------------------------------------------------------
// Effects.

// One second of engine: 110 whole periods of a 110 Hz note and its harmonics, a little of the
// half-frequency (the uneven firing of the cylinders) and combustion noise pulsing at the
// firing rate. Every component repeats a whole number of times per second, so the loop is
// seamless at any playback pitch.
std::vector<float> MakeEngine(Rng rng) {
  const int n = kRate;
  const int f0 = static_cast<int>(kEngineFundamentalHz);
  constexpr std::array<float, 8> kHarmonics = {1.0f,  0.55f, 0.4f,  0.22f,
                                               0.15f, 0.08f, 0.05f, 0.03f};
  std::vector<float> noise(static_cast<std::size_t>(n));
  for (float& v : noise)
    v = rng.Noise();
  Svf rumbleFilter(260, 0.9);
  const std::vector<float> rumble = FilterLoop(noise, [&](float x) {
    rumbleFilter.Run(x);
    return rumbleFilter.band();
  });
  auto cycles = [&](long long hz, int i) {  // exact phase, in cycles, of `hz` at sample i
    return static_cast<double>((hz * i) % n) / n;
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
std::vector<float> MakeSkid(Rng rng) {
  const int n = 2 * kRate;
  std::vector<float> noise(static_cast<std::size_t>(n));
  for (float& v : noise)
    v = rng.Noise();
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
std::vector<float> MakeImpact(Rng rng) {
  const std::size_t n = Samples(0.3);
  std::vector<float> out(n, 0.0f);
  const float thudK = DecayFactor(0.08), dropK = DecayFactor(0.04), crunchK = DecayFactor(0.035);
  const float crunchA = OnePole(2500);
  float thud = 1, drop = 1, crunch = 1, low = 0;
  double ph = 0;
  const std::size_t rise = Samples(0.001);
  for (std::size_t i = 0; i < n; ++i) {
    const float attack = i < rise ? static_cast<float>(i) / static_cast<float>(rise) : 1.0f;
    low += crunchA * (rng.Noise() - low);
    out[i] = attack * (static_cast<float>(std::sin(kTwoPi * ph)) * thud + 1.6f * low * crunch);
    ph += (38 + 57 * drop) / kRate;
    thud *= thudK;
    drop *= dropK;
    crunch *= crunchK;
  }
  for (int c = 0; c < 6; ++c) {
    const std::size_t at = Samples(0.01 + 0.12 * rng.Uniform());
    const float gain = 0.25f + 0.35f * rng.Uniform();
    const std::size_t len = Samples(0.004);
    for (std::size_t i = 0; i < len && at + i < n; ++i) {
      const float shape = std::sin(static_cast<float>(std::numbers::pi) * static_cast<float>(i) /
                                   static_cast<float>(len));
      out[at + i] += rng.Noise() * gain * shape;
    }
  }
  FadeOutTail(out, Samples(0.03));
  NormalisePeak(out, 0.9f);
  return out;
}

// 0.25 s: two rising square-ish tones, B5 then E6, the second ringing out.
std::vector<float> MakeCoin(WaveTables& tables) {
  LoopBuffer out(Samples(0.25) + Samples(0.05));  // room for the tail, trimmed below
  Voice first = Preset(Wave::kSquare, 0.002f, 0.2f, 0.8f, 0.006f);
  Voice second = Preset(Wave::kSquare, 0.002f, 0.04f, 0.0f, 0.01f);
  PlayTone(out, tables, first, 0, Samples(0.07), MidiHz(83), 1.0f);
  PlayTone(out, tables, second, Samples(0.075), Samples(0.165), MidiHz(88), 1.0f);
  std::vector<float> s = std::move(out.samples());
  s.resize(Samples(0.25));
  FadeOutTail(s, Samples(0.02));
  NormalisePeak(s, 0.7f);
  return s;
}

}  // namespace

std::vector<AudioClipPtr> MakeSoundBank(std::uint32_t seed) {
  WaveTables tables;
  std::vector<AudioClipPtr> bank;
  const std::array<MusicStyle, kMusicTrackCount> styles = TrackStyles();
  std::uint32_t clip = 0;
  for (int t = 0; t < kMusicTrackCount; ++t) {
    bank.push_back(MakeClip(MusicClipName(t), RenderMusic(styles[static_cast<std::size_t>(t)],
                                                          tables, ClipRng(seed, clip++))));
  }
  bank.push_back(MakeClip("garage", RenderMusic(GarageStyle(), tables, ClipRng(seed, clip++))));
  bank.push_back(MakeClip("engine", MakeEngine(ClipRng(seed, clip++))));
  bank.push_back(MakeClip("skid", MakeSkid(ClipRng(seed, clip++))));
  bank.push_back(MakeClip("impact", MakeImpact(ClipRng(seed, clip++))));
  bank.push_back(MakeClip("coin", MakeCoin(tables)));
  return bank;
}

AudioClipPtr FindSound(const std::vector<AudioClipPtr>& bank, std::string_view name) {
  for (const AudioClipPtr& clip : bank) {
    if (clip && clip->name == name) return clip;
  }
  return nullptr;
}

std::string MusicClipName(int track) {
  const int n = ((track % kMusicTrackCount) + kMusicTrackCount) % kMusicTrackCount;
  return "music" + std::to_string(n);
}

}  // namespace gridline
