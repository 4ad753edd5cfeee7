#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Plays the race music across scene loads. The race starts and stops it; the clips and the
// audio behind them come with the audio engine.
class MusicController : public Behaviour<MusicController> {
 public:
  static inline ComponentRef<MusicController> instance;

  void playMusic(int /*track*/) {}
  void stopMusic() {}
};

}  // namespace gridline
