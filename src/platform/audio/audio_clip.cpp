/*
 * Keeps a clip's samples, given up front or synthesised once on demand; samples() returns at once
 * when made_ is set, otherwise one caller fills them while others wait.
 */
#include "platform/audio/audio_clip.hpp"

#include <utility>

namespace gridline {

// The size is read before the move because length_ is declared ahead of samples_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      length_(samples.size()),
      samples_(std::move(samples)),
      made_(true) {}

AudioClip::AudioClip(std::string name, std::size_t length, int sampleRate, Synthesis synthesise)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      length_(length),
      synthesise_(std::move(synthesise)) {}

float AudioClip::seconds() const {
  return sampleRate_ > 0 ? static_cast<float>(length_) / static_cast<float>(sampleRate_) : 0.0f;
}

const std::vector<float>& AudioClip::samples() const {
  if (made()) return samples_;
  std::call_once(once_, [this] {
    if (synthesise_) samples_ = synthesise_();
    samples_.resize(length_, 0.0f);
    synthesise_ = nullptr;  // whatever it holds is no longer needed
    // Stored last, so a thread that sees true also sees the finished samples.
    made_.store(true, std::memory_order_release);
  });
  return samples_;
}

}  // namespace gridline
