/*
 * Plays clips through audio sources on one carrier object, which go refers to. playMusic checks
 * the track number and hands its clip to playAudio, which makes the carrier on demand. stopMusic
 * destroys the carrier and empties go, so the next clip starts on a new one.
 */
#include "race/music_controller.hpp"

#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/single_instance.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {
constexpr float kMusicVolume = 0.12f;
}  // namespace

void MusicController::Awake() {
  ClaimSingleInstance(*this, instance);
}

void MusicController::playAudio(const AudioClipPtr& clip, float volume, bool loop) {
  Object* carrier = go.get();
  // A carrier awaiting destruction counts as gone, since a source added to it would end with it.
  if (!carrier || carrier->destroyPending()) {
    carrier = &engine().CreateObject("audio");
    go = ObjectRef(carrier);
  }
  carrier->AddComponent<AudioSource>(clip, volume, loop).Play();
}

void MusicController::playMusic(int n) {
  if (n < 0 || n >= static_cast<int>(ziks.size()) || !ziks[static_cast<std::size_t>(n)]) {
    engine().log().Error("MusicController: no music for track " + std::to_string(n) + " (" +
                         std::to_string(ziks.size()) + " clips)");
    return;
  }
  playAudio(ziks[static_cast<std::size_t>(n)], kMusicVolume, true);
}

void MusicController::stopMusic() {
  if (Object* carrier = go.get()) engine().Destroy(*carrier);
  go = {};
}

}  // namespace gridline
