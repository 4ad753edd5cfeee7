#include "content/sound_bank.hpp"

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
  return Random((static_cast<std::uint64_t>(seed) << 32) | hash);
}

AudioClipPtr MakeClip(std::string name, std::vector<float> samples) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = synth::kRate;
  clip->samples = std::move(samples);
  return clip;
}

}  // namespace

std::vector<AudioClipPtr> MakeSoundBank(std::uint32_t seed) {
  using namespace synth;
  std::vector<AudioClipPtr> bank;
  for (int t = 0; t < kMusicTrackCount; ++t) {
    const std::string name = MusicClipName(t);
    bank.push_back(MakeClip(name, RenderMusic(TrackMusic(t), ClipRandom(seed, name))));
  }
  bank.push_back(MakeClip("garage", RenderMusic(GarageMusic(), ClipRandom(seed, "garage"))));
  bank.push_back(MakeClip("engine", MakeEngine(ClipRandom(seed, "engine"))));
  bank.push_back(MakeClip("skid", MakeSkid(ClipRandom(seed, "skid"))));
  bank.push_back(MakeClip("impact", MakeImpact(ClipRandom(seed, "impact"))));
  bank.push_back(MakeClip("coin", MakeCoin()));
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
