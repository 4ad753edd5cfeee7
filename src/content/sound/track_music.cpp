/*
 * Supplies the finished styles as constexpr tables, never written at run time, through two
 * accessors that return references into them. A returned style is what MusicLength measures and
 * RenderMusic turns into samples. Each voice starts from Plain or Bell and may pass through
 * helpers that set only their own fields, so the nesting order of Filtered, Vibrato and Detuned
 * does not change the result. A field left out keeps its default from MusicStyle, DrumKit or
 * PartLevels, even inside a partly written kit or levels, so changing a default there changes the
 * music here.
 */
#include "content/sound/track_music.hpp"

#include <array>
#include <cstddef>

namespace gridline::synth {

namespace {

// One style per track: its own key, scale, tempo, progression, bass, drums, chords and lead.
constexpr std::array<MusicStyle, kMusicTrackCount> kTrackMusic = {{
    // 0: A minor, 128 bpm, four on the floor, driving filtered-saw eighths, square lead.
    {
        .key = 9,
        .scale = kAeolian,
        .bpm = 128,
        .bars = 8,
        .progression = "0526",
        .kick = "x...x...x...x...",
        .snare = "....x.......x...",
        .hat = "g.x.g.x.g.x.g.xg",
        .bass = "1.1.1.1.1.1.5.8.",
        .chords = "x---------------",
        .lead = "x.x.x---x.x.x---",
        .bassVoice = Filtered(Plain(Wave::kSaw, 0.003f, 0.15f, 0.5f, 0.03f), 2200, 280, 0.07f),
        .padVoice = Detuned(Plain(Wave::kSoft, 0.12f, 1.0f, 0.8f, 0.2f), 7),
        .leadVoice = Filtered(Vibrato(Plain(Wave::kSquare, 0.006f, 0.3f, 0.6f, 0.08f), 5.5f, 12),
                              4500, 2200, 0.15f),
    },
    // 1: E dorian, 104 bpm, funky syncopated triangle bass, organ stabs, swung sixteenths.
    {
        .key = 4,
        .scale = kDorian,
        .bpm = 104,
        .bars = 4,
        .progression = "03",
        .kick = "x.....x...x.....",
        .snare = "....x..g.g..x..g",
        .hat = "xgxgXgxgxgxgXgxg",
        .bass = "1-.1..8-..5.1.3.",
        .chords = "..x-..x-..x..x-.",
        .lead = "x--.x.x-x--.x...",
        .sevenths = true,
        .swing = 0.12f,
        .bassVoice = Plain(Wave::kTriangle, 0.004f, 0.2f, 0.3f, 0.04f),
        .padVoice = Plain(Wave::kOrgan, 0.004f, 0.12f, 0.35f, 0.05f),
        .leadVoice = Vibrato(Plain(Wave::kTriangle, 0.012f, 0.4f, 0.7f, 0.1f), 5, 20),
        .kit = {.kickHz = 120, .kickDecay = 0.2f, .snareToneHz = 220},
        .levels = {.pad = 0.09f, .lead = 0.3f},
    },
    // 2: D major, 140 bpm, house: off-beat square bass, open hats, detuned-saw lead.
    {
        .key = 2,
        .scale = kIonian,
        .bpm = 140,
        .bars = 8,
        .progression = "0453",
        .kick = "x...x...x...x...",
        .snare = "....X.......X...",
        .hat = "x.o.x.o.x.o.x.o.",
        .bass = "..8...8...8...8.",
        .chords = "x-------x-------",
        .lead = "x.xx.xx.x.xx.x..",
        .bassVoice = Filtered(Plain(Wave::kSquare, 0.003f, 0.1f, 0.4f, 0.03f), 1500, 300, 0.06f),
        .padVoice =
            Detuned(Filtered(Plain(Wave::kSaw, 0.2f, 1.0f, 0.8f, 0.25f), 1400, 900, 0.5f), 10),
        .leadVoice =
            Detuned(Filtered(Plain(Wave::kSaw, 0.004f, 0.2f, 0.5f, 0.06f), 5000, 1800, 0.12f), 8),
        .kit = {.kickHz = 160, .kickDecay = 0.14f, .snareBrightHz = 9000},
        .levels = {.lead = 0.22f},
    },
    // 3: G mixolydian, 100 bpm, rock beat, root-fifth eighths, pulse lead.
    {
        .key = 7,
        .scale = kMixolydian,
        .bpm = 100,
        .bars = 4,
        .progression = "0630",
        .kick = "x.....x.x.......",
        .snare = "....X.......X...",
        .hat = "X.x.X.x.X.x.X.x.",
        .bass = "1.1.5.5.1.1.5.7.",
        .chords = "x---..x-x---..x-",
        .lead = "x-.x-.x-x-.x-.x-",
        .bassVoice = Filtered(Plain(Wave::kPulse, 0.003f, 0.18f, 0.5f, 0.03f), 2500, 400, 0.08f),
        .padVoice = Plain(Wave::kOrgan, 0.005f, 0.4f, 0.6f, 0.06f),
        .leadVoice = Plain(Wave::kPulse, 0.004f, 0.15f, 0.45f, 0.06f),
        .kit = {.kickHz = 130,
                .kickEndHz = 50,
                .kickDecay = 0.18f,
                .snareToneHz = 170,
                .snareDecay = 0.14f},
        .levels = {.pad = 0.08f, .lead = 0.22f},
    },
    // 4: C# phrygian, 150 bpm, galloping sixteenth bass, dark pad, FM bell lead.
    {
        .key = 1,
        .scale = kPhrygian,
        .bpm = 150,
        .bars = 8,
        .progression = "0106",
        .kick = "x.........x.....",
        .snare = "....x.......x...",
        .hat = "x.xxx.xxx.xxx.xx",
        .bass = "1.111.111.111.15",
        .chords = "x-------x-------",
        .lead = "x..x..x.x..x..x.",
        .leadOctave = 3,
        .bassVoice = Filtered(Plain(Wave::kSaw, 0.002f, 0.08f, 0.3f, 0.02f), 1800, 200, 0.04f),
        .padVoice = Detuned(Plain(Wave::kTriangle, 0.25f, 1.5f, 0.8f, 0.3f), 12),
        .leadVoice = Bell(3.5f, 2.5f, 0.15f, 0.35f),
        .kit = {.kickHz = 180,
                .kickDecay = 0.12f,
                .snareDecay = 0.08f,
                .snareBrightHz = 10000,
                .hatDecay = 0.02f},
        .levels = {.lead = 0.3f},
    },
    // 5: F lydian, a waltz at 120 bpm: root-fifth-fifth bass, oom-pah-pah chords, flute lead.
    {
        .key = 5,
        .scale = kLydian,
        .bpm = 120,
        .beatsPerBar = 3,
        .bars = 8,
        .progression = "0140",
        .kick = "x...........",
        .snare = "....g...g...",
        .hat = "x.x.x.x.x.x.",
        .bass = "1-..5-..5-..",
        .chords = "....x-..x-..",
        .lead = "x-----x-x-x-",
        .echoSteps = 6,
        .bassVoice = Plain(Wave::kSine, 0.005f, 0.3f, 0.6f, 0.06f),
        .padVoice = Plain(Wave::kSoft, 0.006f, 0.2f, 0.4f, 0.06f),
        .leadVoice = Vibrato(Plain(Wave::kSoft, 0.04f, 0.5f, 0.8f, 0.12f), 4.5f, 15),
        .kit = {.kickHz = 110, .kickDecay = 0.2f, .snareDecay = 0.06f},
        .levels = {.bass = 0.55f, .pad = 0.16f, .lead = 0.34f},
    },
    // 6: B harmonic minor, 92 bpm half-time, long bass notes, swung hats, slow-vibrato saw lead.
    {
        .key = 11,
        .scale = kHarmonicMinor,
        .bpm = 92,
        .bars = 4,
        .progression = "0340",
        .kick = "x.........x.....",
        .snare = "........X.......",
        .hat = "xgxgxgxgxgxgxgxg",
        .bass = "1-------1---5-7-",
        .chords = "x---------------",
        .lead = "x-----x-x---x---",
        .swing = 0.18f,
        .echoFeedback = 0.4f,
        .bassVoice = Filtered(Plain(Wave::kSaw, 0.01f, 0.5f, 0.6f, 0.1f), 900, 300, 0.3f),
        .padVoice = Detuned(Plain(Wave::kSoft, 0.3f, 1.5f, 0.8f, 0.3f), 6),
        .leadVoice =
            Detuned(Filtered(Vibrato(Plain(Wave::kSaw, 0.02f, 0.6f, 0.7f, 0.15f), 3.5f, 25), 3000,
                             1500, 0.4f),
                    5),
        .kit = {.kickHz = 100,
                .kickEndHz = 40,
                .kickDecay = 0.25f,
                .snareToneHz = 160,
                .snareDecay = 0.16f},
    },
    // 7: Bb major, 132 bpm shuffle, walking bass, off-beat organ stabs, organ lead.
    {
        .key = 10,
        .scale = kIonian,
        .bpm = 132,
        .bars = 8,
        .progression = "0514",
        .kick = "x.......x.......",
        .snare = "....x.......x..g",
        .hat = "x.xxx.xxx.xxx.xx",
        .bass = "1---3---5---7---",
        .chords = "..x...x...x...x.",
        .lead = "x.x-x.x.x---..x.",
        .sevenths = true,
        .swing = 0.2f,
        .bassVoice = Plain(Wave::kTriangle, 0.004f, 0.3f, 0.5f, 0.05f),
        .padVoice = Plain(Wave::kOrgan, 0.003f, 0.08f, 0.2f, 0.04f),
        .leadVoice = Plain(Wave::kOrgan, 0.005f, 1.0f, 0.9f, 0.05f),
        .kit = {.kickHz = 140, .kickEndHz = 55, .snareToneHz = 210},
        .levels = {.pad = 0.08f, .lead = 0.22f},
    },
    // 8: F# minor, 116 bpm, octave-jumping sixteenth bass, saw pad, detuned square lead.
    {
        .key = 6,
        .scale = kAeolian,
        .bpm = 116,
        .bars = 4,
        .progression = "0565",
        .kick = "x.......x.x.....",
        .snare = "....X.......X...",
        .hat = "x.x.x.x.x.x.x.x.",
        .bass = "1818181818181818",
        .chords = "x-------x-------",
        .lead = "x---x-x-x---x-..",
        .echoFeedback = 0.35f,
        .bassVoice = Filtered(Plain(Wave::kSaw, 0.002f, 0.07f, 0.25f, 0.02f), 2000, 350, 0.05f),
        .padVoice =
            Detuned(Filtered(Plain(Wave::kSaw, 0.3f, 1.0f, 0.8f, 0.3f), 1100, 800, 0.5f), 12),
        .leadVoice =
            Detuned(Filtered(Plain(Wave::kSquare, 0.008f, 0.4f, 0.6f, 0.1f), 3000, 1500, 0.2f), 12),
        .kit = {.snareDecay = 0.18f, .snareBrightHz = 5000},
        .levels = {.bass = 0.36f},
    },
    // 9: G# dorian, 146 bpm, syncopated sine sub bass, busy kit, fast triangle arpeggios.
    {
        .key = 8,
        .scale = kDorian,
        .bpm = 146,
        .bars = 8,
        .progression = "0362",
        .kick = "x..x..x...x..x..",
        .snare = "....x.......x.x.",
        .hat = "xxgxxgxgxxgxxgxg",
        .bass = "1..1..1.1..1..8.",
        .chords = "x.......x.......",
        .lead = "xxxxxxxx..xx.xx.",
        .melody = Melody::kArpeggio,
        .echoSteps = 2,
        .echoFeedback = 0.25f,
        .bassVoice = Plain(Wave::kSine, 0.006f, 0.4f, 0.8f, 0.05f),
        .padVoice = Plain(Wave::kSoft, 0.01f, 0.3f, 0.3f, 0.1f),
        .leadVoice = Plain(Wave::kTriangle, 0.003f, 0.12f, 0.2f, 0.03f),
        .kit = {.kickHz = 170, .kickEndHz = 50, .kickDecay = 0.1f, .hatDecay = 0.025f},
        .levels = {.bass = 0.55f, .pad = 0.14f, .lead = 0.3f},
    },
}};

// The garage: E-flat major seventh chords at 80 bpm, slow pads, a soft bass and a sparse bell
// arpeggio with a long echo; no drums.
constexpr MusicStyle kGarageMusic = {
    .key = 3,
    .scale = kIonian,
    .bpm = 80,
    .bars = 4,
    .progression = "0534",
    .bass = "1-------5-------",
    .chords = "x---------------",
    .lead = "x...x.....x...x.",
    .melody = Melody::kArpeggio,
    .sevenths = true,
    .leadOctave = 3,
    .echoFeedback = 0.45f,
    .bassVoice = Plain(Wave::kSine, 0.08f, 1.0f, 0.7f, 0.4f),
    .padVoice = Detuned(Plain(Wave::kSoft, 0.8f, 2.0f, 0.85f, 1.2f), 6),
    .leadVoice = Bell(2.0f, 1.2f, 0.3f, 0.6f),
    .levels = {.bass = 0.3f, .pad = 0.12f, .lead = 0.12f},
    .peak = 0.5f,
};

}  // namespace

// Maps a track number onto the table, so callers need no range check. The reference points at
// static storage and stays valid for the whole run; numbers that wrap to the same entry share one
// object. Entry 0 at 128 bpm has steps of 44100 * 60 / 128 / 4 = 5167.97, rounded to 5168 samples,
// so its 8 bars of 16 steps make 661504 samples, about 15 seconds. Entry 5 has 3 beats to a bar
// and so 12-character patterns: 5512.5 rounds up to 5513, and 96 steps give 529248 samples.
const MusicStyle& TrackMusic(int track) {
  // In signed arithmetic % takes the sign of the dividend, so a single % would leave negative
  // tracks negative; adding the count and reducing again brings the result into 0 … count - 1.
  // With a count of ten, track 12 goes 2, 12, 2 and track -1 goes -1, 9, 9. Without the second
  // step, -1 would become a huge index in the cast below. The count must be above zero, since % by
  // zero is undefined.
  const int n = ((track % kMusicTrackCount) + kMusicTrackCount) % kMusicTrackCount;
  // n is already in range, so the unchecked operator[] is enough. Position in the table is the
  // track number: reordering entries swaps the tracks' music, and a new entry needs
  // kMusicTrackCount raised with it, because surplus initialisers do not compile. Too few entries
  // do compile and leave default styles at the end. Within an entry, the named fields must follow
  // the order in which MusicStyle declares them.
  return kTrackMusic[static_cast<std::size_t>(n)];
}

const MusicStyle& GarageMusic() {
  // The constant has static storage, so a caller may keep the reference but must copy the style to
  // vary it. Its peak of 0.5 makes RenderMusic scale this loop lower than the tracks, which keep
  // the default 0.8.
  return kGarageMusic;
}

}  // namespace gridline::synth
