#include "content/sound/sequencer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/sound/signal.hpp"

namespace gridline::synth {

namespace {

// Samples per sixteenth-note step: whole, so every step and bar starts on a sample.
std::size_t StepLength(const MusicStyle& st) {
  return static_cast<std::size_t>(std::lround(kRate * 60.0 / st.bpm / 4));
}

int StepsPerBar(const MusicStyle& st) {
  return st.beatsPerBar * 4;
}

// Semitones above the tonic of scale degree `degree` (0 = tonic; 7 = the octave).
int DegreeSemitones(const Scale& scale, int degree) {
  const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
  return scale[static_cast<std::size_t>(degree - octave * 7)] + 12 * octave;
}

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

std::vector<MelodyNote> MakeMelodyBar(const MusicStyle& st, Random& rng, int stepsPerBar,
                                      bool cadence, int& rung) {
  std::vector<MelodyNote> notes;
  int arp = 0;
  for (int i = 0; i < stepsPerBar; ++i) {
    if (StepAt(st.lead, i) != 'x') continue;
    MelodyNote note;
    if (st.melody == Melody::kArpeggio) {
      constexpr std::array<int, 6> kShape = {0, 1, 2, 3, 2, 1};
      note.rung = 1 + kShape[static_cast<std::size_t>(arp++ % 6)] + (rng.Range(0, 4) == 0 ? 1 : 0);
    } else {
      constexpr std::array<int, 7> kMoves = {-2, -1, -1, 0, 1, 1, 2};
      rung = std::clamp(rung + kMoves[static_cast<std::size_t>(rng.Range(0, 7))], 1, 6);
      note.rung = rung;
      // Off-beat notes sometimes pass through a neighbouring scale tone.
      if (i % 2 == 1 && rng.Range(0, 5) == 0) note.neighbour = rng.Range(0, 2) == 0 ? -1 : 1;
    }
    notes.push_back(note);
  }
  // The loop's last bar comes home to the root, leading back into the first.
  if (cadence && !notes.empty()) notes.back() = MelodyNote{3, 0};
  return notes;
}

}  // namespace

std::size_t MusicLength(const MusicStyle& st) {
  return StepLength(st) * static_cast<std::size_t>(StepsPerBar(st) * st.bars);
}

std::vector<float> RenderMusic(const MusicStyle& st, Random rng) {
  WaveTables tables;
  const int stepsPerBar = StepsPerBar(st);
  const std::size_t stepLen = StepLength(st);
  const std::size_t length = MusicLength(st);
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
          PlayKick(mix, tables, st.kit, at, st.levels.kick);
          break;
        case 'g':
          PlayKick(mix, tables, st.kit, at, st.levels.kick * 0.5f);
          break;
        default:
          break;
      }
      switch (StepAt(st.snare, i)) {
        case 'x':
          PlaySnare(mix, tables, rng, st.kit, at, st.levels.snare);
          break;
        case 'X':
          PlaySnare(mix, tables, rng, st.kit, at, st.levels.snare * 1.25f);
          break;
        case 'g':
          PlaySnare(mix, tables, rng, st.kit, at, st.levels.snare * 0.3f);
          break;
        default:
          break;
      }
      const float hatJitter = 0.85f + 0.3f * rng.Value();  // a drummer never hits twice alike
      switch (StepAt(st.hat, i)) {
        case 'x':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.levels.hat * hatJitter);
          break;
        case 'X':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.levels.hat * 1.4f * hatJitter);
          break;
        case 'g':
          PlayHat(mix, rng, st.kit.hatDecay, at, st.levels.hat * 0.5f * hatJitter);
          break;
        case 'o':
          PlayHat(mix, rng, st.kit.openHatDecay, at, st.levels.hat * 0.9f * hatJitter);
          break;
        default:
          break;
      }

      const char b = StepAt(st.bass, i);
      if (b != '.' && b != '-') {
        const double hz = MidiHz(note(BassDegreeOffset(b), 0));
        PlayTone(mix, tables, st.bassVoice, at, gateOf(HeldSteps(st.bass, i, stepsPerBar)), hz,
                 st.levels.bass);
      }
      if (StepAt(st.chords, i) == 'x') {
        const std::size_t gate = gateOf(HeldSteps(st.chords, i, stepsPerBar));
        const int tones = st.sevenths ? 4 : 3;
        for (int t = 0; t < tones; ++t) {
          PlayTone(mix, tables, st.padVoice, at, gate, MidiHz(note(2 * t, st.padOctave)),
                   st.levels.pad);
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
               gateOf(HeldSteps(st.lead, i, stepsPerBar)), hz, st.levels.lead);
    }
  }

  lead.Echo(stepLen * static_cast<std::size_t>(st.echoSteps), st.echoFeedback);
  std::vector<float> out = std::move(mix.samples());
  for (std::size_t i = 0; i < length; ++i)
    out[i] += lead.samples()[i];
  NormalisePeak(out, st.peak);
  return out;
}

}  // namespace gridline::synth
