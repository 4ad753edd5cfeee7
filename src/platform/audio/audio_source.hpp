#pragma once

#include <cstddef>

#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

class AudioMixer;

// Plays a clip into the engine's mixer (Engine::audio()). Settings are plain fields and count
// from the next mix; the mixer reads them once per frame.
//
// A source is known to the mixer while it is enabled on an active object: from OnEnable to
// OnDisable. Disabling it, deactivating its object or destroying it stops it, so the mixer never
// holds a source that cannot sound and never one that is gone. Copies (Instantiate) take the
// settings but not the playback: a copy is silent until played.
class AudioSource final : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  explicit AudioSource(AudioClipPtr clip, float volume = 1, bool loop = false)
      : clip(std::move(clip)), volume(volume), loop(loop) {}
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  AudioClipPtr clip;
  float volume = 1;   // gain on the clip's samples
  bool loop = false;  // wraps to the start instead of ending
  float pitch = 1;    // playback rate: 2 plays twice as fast and an octave up; below 0 counts as 0

  // From the start of the clip. Does nothing (and leaves the source stopped) without a clip
  // of some length, or while the source is disabled or its object inactive.
  void Play();
  void Stop();
  // False once a one-shot clip has ended, after Stop, and once the source is disabled,
  // deactivated or destroyed.
  bool playing() const { return playing_; }
  // Where playback is, in samples of the clip (fractional: the mixer interpolates between them).
  double position() const { return position_; }
  double positionSeconds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioMixer;

  // Adds `count` output samples of this source at `mixRate` into `out`, advancing the position.
  void MixInto(float* out, std::size_t count, int mixRate);
  // Advances the position as MixInto would, without producing samples (nor making the clip's).
  void Advance(std::size_t count, int mixRate);
  // Clip samples per output sample, or 0 when nothing can be played.
  double Step(int mixRate) const;

  bool playing_ = false;
  double position_ = 0;
  AudioMixer* mixer_ = nullptr;  // set while registered
  std::size_t mixerIndex_ = 0;   // slot in the mixer's source list
};

}  // namespace gridline
