#include "platform/audio/audio_mixer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/audio/audio_source.hpp"

namespace gridline {

namespace {

void PutU16(std::ofstream& out, std::uint16_t v) {
  const char b[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
  out.write(b, 2);
}

void PutU32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                     static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.write(b, 4);
}

}  // namespace

AudioMixer::~AudioMixer() {
  // Sources normally leave through OnDisable before the engine goes; any left must not point here.
  for (AudioSource* s : sources_)
    s->mixer_ = nullptr;
}

void AudioMixer::AddClip(AudioClipPtr clip) {
  if (!clip) return;
  std::string name = clip->name();
  clips_[std::move(name)] = std::move(clip);
}

AudioClipPtr AudioMixer::FindClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it != clips_.end() ? it->second : nullptr;
}

std::size_t AudioMixer::playingCount() const {
  return static_cast<std::size_t>(
      std::count_if(sources_.begin(), sources_.end(), [](AudioSource* s) { return s->playing_; }));
}

void AudioMixer::Add(AudioSource& source) {
  if (source.mixer_ == this) return;
  source.mixer_ = this;
  source.mixerIndex_ = sources_.size();
  sources_.push_back(&source);
}

void AudioMixer::Remove(AudioSource& source) {
  if (source.mixer_ != this) return;
  // Swap with the last: the order of the sum does not matter, and removal stays O(1).
  const std::size_t i = source.mixerIndex_;
  sources_[i] = sources_.back();
  sources_[i]->mixerIndex_ = i;
  sources_.pop_back();
  source.mixer_ = nullptr;
}

void AudioMixer::StartRecording() {
  recorded_.clear();
  recording_ = true;
}

void AudioMixer::Mix(float seconds) {
  if (!(seconds > 0)) return;
  // The output ends at the sample nearest to the total time asked for, so frames of 0.02 s
  // are 882 samples each even though 0.02f is a hair short of it.
  mixedTime_ += static_cast<double>(seconds);
  const auto end = static_cast<std::uint64_t>(std::llround(mixedTime_ * kSampleRate));
  if (end <= mixedSamples_) return;
  const std::size_t count = static_cast<std::size_t>(end - mixedSamples_);
  mixedSamples_ = end;

  if (!listening()) {
    // Nobody hears it: keep the sources' positions right and skip the samples.
    for (AudioSource* s : sources_) {
      if (s->playing_) s->Advance(count, kSampleRate);
    }
    return;
  }

  block_.assign(count, 0.0f);
  for (AudioSource* s : sources_) {
    if (s->playing_ && s->isActiveAndEnabled()) s->MixInto(block_.data(), count, kSampleRate);
  }
  float peak = peak_;
  for (float v : block_)
    peak = std::max(peak, std::fabs(v));
  peak_ = peak;
  if (recording_) recorded_.insert(recorded_.end(), block_.begin(), block_.end());
  if (sink_) sink_->Consume(block_);
}

bool AudioMixer::WriteWav(const std::string& path) const {
  return WriteWav(path, recorded_, kSampleRate);
}

bool AudioMixer::WriteWav(const std::string& path, std::span<const float> samples, int sampleRate) {
  if (sampleRate <= 0) return false;
  constexpr std::uint16_t kChannels = 1;
  constexpr std::uint16_t kBitsPerSample = 16;
  constexpr std::uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
  // RIFF sizes are 32-bit; a longer recording would not fit the header.
  if (samples.size() > (0xffffffffull - 36) / kBlockAlign) return false;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * kBlockAlign);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write("RIFF", 4);
  PutU32(out, 36 + dataBytes);
  out.write("WAVE", 4);
  out.write("fmt ", 4);
  PutU32(out, 16);  // size of the PCM format chunk
  PutU16(out, 1);   // PCM
  PutU16(out, kChannels);
  PutU32(out, static_cast<std::uint32_t>(sampleRate));
  PutU32(out, static_cast<std::uint32_t>(sampleRate) * kBlockAlign);
  PutU16(out, kBlockAlign);
  PutU16(out, kBitsPerSample);
  out.write("data", 4);
  PutU32(out, dataBytes);

  std::vector<char> bytes(dataBytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float v = std::clamp(samples[i], -1.0f, 1.0f);
    // NaN clamps to itself; it is written as silence.
    const long q = std::isnan(v) ? 0 : std::lround(v * 32767.0f);
    const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(q));
    bytes[2 * i] = static_cast<char>(u & 0xff);
    bytes[2 * i + 1] = static_cast<char>((u >> 8) & 0xff);
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace gridline
