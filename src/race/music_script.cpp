/*
 * Starts one looping source at this object's position when the stored switch reads 1 and there is
 * a clip, and keeps a reference to the source in ZikAudio.
 */
#include "race/music_script.hpp"

#include "garage/profile_keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline {

namespace {
constexpr float kVolume = 0.75f;
}  // namespace

void MusicScript::Start() {
  const PrefsStore* prefs = engine().prefs();
  // Without a preference store the key's default decides. A value other than 1 means no music.
  const int zik = prefs ? prefs->GetInt(keys::kZik.name, keys::kZik.def) : keys::kZik.def;
  if (zik != 1 || musicClip.empty()) return;
  Object& carrier = scene().CreateObject("zik audio", &object());
  carrier.transform().SetPosition(transform().position());
  auto& source = carrier.AddComponent<AudioSource>(musicClip[0], kVolume, true);
  source.Play();
  ZikAudio = ComponentRef<AudioSource>(&source);
}

}  // namespace gridline
