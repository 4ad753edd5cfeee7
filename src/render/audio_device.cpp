/*
 * Opens the default sound output as mono float and pushes each mixed block into SDL's queue. Open
 * starts the audio subsystem and the destructor ends it after closing the device.
 */
#include "render/audio_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace gridline {

namespace {

// A quarter of a second in bytes: a rate of 48000, for example, would give 12000 samples or 48000
// bytes.
constexpr Uint32 kMostQueuedBytes = AudioMixer::kSampleRate / 4 * sizeof(float);

}  // namespace

Result<std::unique_ptr<AudioDevice>> AudioDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Fail(std::string("no sound: ") + SDL_GetError());
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  // No callback is set, which is what lets SDL play from the queue. Allowing no changes makes SDL
  // convert when the hardware wants another format.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Fail(std::string("no sound: ") + SDL_GetError());
  }
  // SDL opens a device paused; without this the queue would fill and nothing would sound.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(device));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Consume(std::span<const float> block) {
  if (SDL_GetQueuedAudioSize(device_) > kMostQueuedBytes) SDL_ClearQueuedAudio(device_);
  // The mix is a raw sum: keep it within what the card takes.
  std::vector<float> clipped(block.begin(), block.end());
  for (float& s : clipped)
    s = std::clamp(s, -1.0f, 1.0f);
  SDL_QueueAudio(device_, clipped.data(), static_cast<Uint32>(clipped.size() * sizeof(float)));
}

}  // namespace gridline
