#pragma once

#include <array>

#include "content/sound/instruments.hpp"

// What a piece of music is made of, as data: key, scale, tempo, chords, one bar of pattern per
// part, and the instruments that play them. The sequencer turns a style into a loop.
namespace gridline::synth {

using Scale = std::array<int, 7>;  // semitones above the tonic of each scale degree
inline constexpr Scale kIonian = {0, 2, 4, 5, 7, 9, 11};
inline constexpr Scale kDorian = {0, 2, 3, 5, 7, 9, 10};
inline constexpr Scale kPhrygian = {0, 1, 3, 5, 7, 8, 10};
inline constexpr Scale kLydian = {0, 2, 4, 6, 7, 9, 11};
inline constexpr Scale kMixolydian = {0, 2, 4, 5, 7, 9, 10};
inline constexpr Scale kAeolian = {0, 2, 3, 5, 7, 8, 10};
inline constexpr Scale kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};

enum class Melody {
  kWalk,      // small random steps along the chord's ladder
  kArpeggio,  // climbs and falls the ladder
};

// Gains of the parts in the mix.
struct PartLevels {
  float kick = 0.9f, snare = 0.45f, hat = 0.16f, bass = 0.42f, pad = 0.1f, lead = 0.26f;
};

// A bar is a row of steps, four to a beat; a pattern is one bar written as characters, one per
// step:
//   drums  'x' hit, 'X' accent, 'g' ghost, 'o' open hat, '.' nothing
//   bass   '1' '3' '5' '7' the chord's root, third, fifth, seventh; '8' the root an octave up;
//          '-' holds the note before, '.' rest
//   chords 'x' the chord (held through '-'), '.' rest
//   lead   'x' a melody note (held through '-'), '.' rest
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
  Voice bassVoice{}, padVoice{}, leadVoice{};
  DrumKit kit{};
  PartLevels levels{};
  float peak = 0.8f;  // the loop's loudest sample
};

}  // namespace gridline::synth
