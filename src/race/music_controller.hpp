#pragma once

#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Plays the race music: one looping clip per track, on an "audio" object of the current scene
// (so the music ends with the scene). One controller serves the whole run: the first one created
// survives scene loads, a later one removes itself.
class MusicController : public Behaviour<MusicController> {
 public:
  static inline ComponentRef<MusicController> instance;

  MusicController() = default;
  explicit MusicController(std::vector<AudioClipPtr> clips) : ziks(std::move(clips)) {}

  std::vector<AudioClipPtr> ziks;  // by track number
  ObjectRef go;                    // the object carrying the music's sources

  void Awake() override;
  void RemapRefs(const RefRemap& remap) override { remap(go); }

  // Adds a source with `clip` to the "audio" object (made anew when it is gone) and starts it.
  void playAudio(const AudioClipPtr& clip, float volume, bool loop);
  // The music of track `n`, quietly and looping. A number without a clip is logged as a
  // configuration error and plays nothing.
  void playMusic(int n);
  // Stops every source the music started.
  void stopMusic();
};

}  // namespace gridline
