#pragma once

#include <memory>
#include <span>

#include "platform/audio/audio_mixer.hpp"
#include "platform/base/result.hpp"

namespace gridline {

// The sound card through SDL: the mixer's blocks are queued to it as they are mixed. A queue
// grown past a quarter of a second (a stall) is dropped rather than heard late.
class AudioDevice final : public AudioSink {
 public:
  static Result<std::unique_ptr<AudioDevice>> Open();
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  void Consume(std::span<const float> block) override;

 private:
  explicit AudioDevice(unsigned device) : device_(device) {}
  unsigned device_;
};

}  // namespace gridline
