/*
 * Assembles the game's sounds as clips whose lengths are set up front and whose samples are
 * rendered later. MakeSoundBank passes each name, length and render function to Synthesised, which
 * binds them to a random stream from ClipRandom. Because the name feeds that stream, renaming a
 * clip that draws from it changes its samples. FindSound looks clips up by the same names.
 */
#include "content/sound_bank.hpp"

#include <functional>
#include <memory>
#include <utility>

#include "content/sound/effects.hpp"
#include "content/sound/sequencer.hpp"
#include "content/sound/signal.hpp"
#include "content/sound/track_music.hpp"
#include "platform/random/random.hpp"

namespace gridline {

namespace {

// Each clip draws from its own stream, keyed by the bank's seed and the clip's name, so adding a
// clip never changes another.
Random ClipRandom(std::uint32_t seed, std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (char c : name)
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // The seed fills the high half and the hash the low half, so neither can cancel the other.
  return Random((static_cast<std::uint64_t>(seed) << 32) | hash);
}

// A clip whose samples `make` synthesises from the clip's own stream when they are first needed.
AudioClipPtr Synthesised(std::string name, std::size_t length, std::uint32_t seed,
                         std::function<std::vector<float>(Random)> make) {
  // Must come before the name is moved into the clip below.
  const Random random = ClipRandom(seed, name);
  // The captured stream is const and passed on as a copy, so rendering again would start from the
  // same state.
  return std::make_shared<AudioClip>(std::move(name), length, synth::kRate,
                                     [make = std::move(make), random] { return make(random); });
}

}  // namespace

std::vector<AudioClipPtr> MakeSoundBank(std::uint32_t seed) {
  std::vector<AudioClipPtr> bank;
  for (int t = 0; t < kMusicTrackCount; ++t) {
    // The closure keeps a reference to the style, which therefore has to outlive the clip.
    const synth::MusicStyle& style = synth::TrackMusic(t);
    bank.push_back(Synthesised(MusicClipName(t), synth::MusicLength(style), seed,
                               [&style](Random r) { return synth::RenderMusic(style, r); }));
  }
  const synth::MusicStyle& garage = synth::GarageMusic();
  bank.push_back(Synthesised("garage", synth::MusicLength(garage), seed,
                             [&garage](Random r) { return synth::RenderMusic(garage, r); }));
  bank.push_back(
      Synthesised("engine", synth::Samples(synth::kEngineSeconds), seed, synth::MakeEngine));
  bank.push_back(Synthesised("skid", synth::Samples(synth::kSkidSeconds), seed, synth::MakeSkid));
  bank.push_back(
      Synthesised("impact", synth::Samples(synth::kImpactSeconds), seed, synth::MakeImpact));
  bank.push_back(Synthesised("coin", synth::Samples(synth::kCoinSeconds), seed,
                             [](Random) { return synth::MakeCoin(); }));
  bank.push_back(Synthesised("click", synth::Samples(synth::kClickSeconds), seed,
                             [](Random) { return synth::MakeClick(); }));
  return bank;
}

AudioClipPtr FindSound(const std::vector<AudioClipPtr>& bank, std::string_view name) {
  for (const AudioClipPtr& clip : bank) {
    // Null entries are skipped, and the first match wins.
    if (clip && clip->name() == name) return clip;
  }
  return nullptr;
}

std::string MusicClipName(int track) {
  // The second modulo handles negative tracks: -1 % 10 is -1, plus 10 gives 9; 12 gives 2.
  const int n = ((track % kMusicTrackCount) + kMusicTrackCount) % kMusicTrackCount;
  return "music" + std::to_string(n);
}

}  // namespace gridline
