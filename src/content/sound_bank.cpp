#include "content/sound_bank.hpp"

#include <memory>
#include <utility>

#include "content/sound/effects.hpp"
#include "content/sound/sequencer.hpp"
#include "content/sound/signal.hpp"
#include "content/sound/track_music.hpp"

namespace gridline {

namespace {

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
  std::uint32_t clip = 0;
  for (int t = 0; t < kMusicTrackCount; ++t)
    bank.push_back(MakeClip(MusicClipName(t), RenderMusic(TrackMusic(t), ClipRng(seed, clip++))));
  bank.push_back(MakeClip("garage", RenderMusic(GarageMusic(), ClipRng(seed, clip++))));
  bank.push_back(MakeClip("engine", MakeEngine(ClipRng(seed, clip++))));
  bank.push_back(MakeClip("skid", MakeSkid(ClipRng(seed, clip++))));
  bank.push_back(MakeClip("impact", MakeImpact(ClipRng(seed, clip++))));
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
