#include "platform/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_mixer.hpp"
#include "platform/engine/engine.hpp"

namespace gridline {

namespace {

// A clip the mixer can play: it has a length and a rate (its samples may not be made yet).
bool Playable(const AudioClipPtr& clip) {
  return clip && clip->length() > 0 && clip->sampleRate() > 0;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o), clip(o.clip), volume(o.volume), loop(o.loop), pitch(o.pitch) {}

AudioSource::~AudioSource() {
  // Destroying always sends OnDisable first; this only guards a source torn down some other way.
  if (mixer_) mixer_->Remove(*this);
}

void AudioSource::Play() {
  position_ = 0;
  playing_ = isActiveAndEnabled() && Playable(clip);
}

void AudioSource::Stop() {
  playing_ = false;
  position_ = 0;
}

double AudioSource::positionSeconds() const {
  return Playable(clip) ? position_ / clip->sampleRate() : 0.0;
}

void AudioSource::OnEnable() {
  engine().audio().Add(*this);
}

void AudioSource::OnDisable() {
  Stop();
  engine().audio().Remove(*this);
}

double AudioSource::Step(int mixRate) const {
  if (!Playable(clip) || mixRate <= 0) return 0;
  return static_cast<double>(std::max(pitch, 0.0f)) * clip->sampleRate() / mixRate;
}

void AudioSource::MixInto(float* out, std::size_t count, int mixRate) {
  if (!Playable(clip)) {
    playing_ = false;
    return;
  }
  const double step = Step(mixRate);
  const float* s = clip->samples().data();  // made here the first time anybody hears the clip
  const std::size_t len = clip->length();
  const double end = static_cast<double>(len);
  const float gain = volume;
  double pos = position_;
  for (std::size_t i = 0; i < count; ++i) {
    if (pos >= end) {
      if (!loop) {
        playing_ = false;
        break;
      }
      pos = std::fmod(pos, end);
    }
    const auto i0 = static_cast<std::size_t>(pos);
    const float frac = static_cast<float>(pos - static_cast<double>(i0));
    // A loop's last sample leads into its first; a one-shot's last sample just holds.
    const std::size_t i1 = i0 + 1 < len ? i0 + 1 : (loop ? 0 : i0);
    out[i] += gain * (s[i0] + (s[i1] - s[i0]) * frac);
    pos += step;
  }
  position_ = pos;
  // A one-shot whose last sample went out this block has ended now, not a block later.
  if (!loop && pos >= end) playing_ = false;
}

void AudioSource::Advance(std::size_t count, int mixRate) {
  if (!Playable(clip)) {
    playing_ = false;
    return;
  }
  const double step = Step(mixRate);
  const double end = static_cast<double>(clip->length());
  double pos = position_ + step * static_cast<double>(count);
  if (pos >= end) {
    if (loop) {
      pos = std::fmod(pos, end);
    } else {
      playing_ = false;
    }
  }
  position_ = pos;
}

}  // namespace gridline
