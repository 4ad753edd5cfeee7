#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace gridline {

// A sound as samples: mono floats in -1..1 at `sampleRate` per second. Clips are made once and
// shared; sources play them at their own volume and pitch.
//
// A clip knows its name and length from the start, but its samples may be made only when they
// are first needed (the mixer producing sound for a listener, a test reading them): a run that
// nobody hears never pays for them, while the mixer still plays the clip for its length.
class AudioClip {
 public:
  static constexpr int kDefaultRate = 44100;
  using Synthesis = std::function<std::vector<float>()>;

  // A clip of these samples.
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kDefaultRate);
  // A clip of `length` samples made by `synthesise` on the first call of samples(). What it
  // returns is cut or padded with silence to `length`, so the length never changes.
  AudioClip(std::string name, std::size_t length, int sampleRate, Synthesis synthesise);
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  std::size_t length() const { return length_; }  // samples
  float seconds() const;

  // The samples, made now if they are not yet. Safe to call from several threads at once.
  const std::vector<float>& samples() const;
  // Whether the samples exist (always, for a clip given its samples).
  bool made() const { return made_.load(std::memory_order_acquire); }

 private:
  std::string name_;
  int sampleRate_;
  std::size_t length_;
  // The samples are what a const clip promises; making them late does not change them.
  mutable Synthesis synthesise_;
  mutable std::once_flag once_;
  mutable std::vector<float> samples_;
  mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace gridline
