#pragma once

#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AudioSource;

// A scene's looping background music (the garage's), when the profile's "zik" switch allows.
class MusicScript : public Behaviour<MusicScript> {
 public:
  MusicScript() = default;
  explicit MusicScript(std::vector<AudioClipPtr> clips) : musicClip(std::move(clips)) {}

  std::vector<AudioClipPtr> musicClip;  // only the first is played
  ComponentRef<AudioSource> ZikAudio;

  void Start() override;
  void RemapRefs(const RefRemap& remap) override { remap(ZikAudio); }
};

}  // namespace gridline
