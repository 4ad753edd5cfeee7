#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace gridline {

class AudioSource;

// Where mixed blocks go, e.g. a sound device. Not owned by the mixer.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // One block of mono samples at AudioMixer::kSampleRate, in the order they were mixed. The
  // samples are the raw sum of the sources and may leave -1..1.
  virtual void Consume(std::span<const float> block) = 0;
};

// The engine's one mixer (Engine::audio()): the clips the game registered by name, and every
// AudioSource that is enabled on an active object. The engine calls Mix at the end of each frame
// with the frame's unscaled delta, so a headless run mixes in step with its virtual clock.
//
// Output is mono at 44100 Hz. Nobody listens by default: then a mix only moves the sources on
// (one-shots end, loops wrap) and counts samples, which costs next to nothing and never makes
// a clip's samples. A sink or StartRecording makes it produce samples (making each clip's the
// first time it sounds); while it does, the peak level is kept too.
class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;

  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Clips by name. A clip with the name of one already there replaces it; null is ignored.
  void AddClip(AudioClipPtr clip);
  AudioClipPtr FindClip(std::string_view name) const;
  std::size_t clipCount() const { return clips_.size(); }

  // Mixes `seconds` of output from every playing source: volume × the clip's sample at the
  // source's position, the position advancing by pitch × clip rate / 44100 per output sample,
  // interpolated linearly, loops wrapping and one-shots ending. Fractions of a sample carry over
  // to the next call, so the sample count follows the total time.
  void Mix(float seconds);

  // Output samples mixed since the mixer was made, whether or not anybody listened.
  std::uint64_t mixedSamples() const { return mixedSamples_; }
  double mixedSeconds() const { return static_cast<double>(mixedSamples_) / kSampleRate; }
  // Largest |sample| produced since the last ResetPeak (only while listening).
  float peak() const { return peak_; }
  void ResetPeak() { peak_ = 0; }
  // Sources enabled on active objects, playing or not; and of those, the ones playing.
  std::size_t sourceCount() const { return sources_.size(); }
  std::size_t playingCount() const;

  // Recording keeps every sample mixed from now on (earlier recordings are dropped), for tests
  // and for writing a WAV file.
  void StartRecording();
  void StopRecording() { recording_ = false; }
  bool recording() const { return recording_; }
  const std::vector<float>& recorded() const { return recorded_; }
  // The recorded samples as a 16-bit PCM mono WAV file at 44100 Hz, clamped to -1..1. False if
  // the file cannot be written.
  bool WriteWav(const std::string& path) const;
  static bool WriteWav(const std::string& path, std::span<const float> samples, int sampleRate);

  void SetSink(AudioSink* sink) { sink_ = sink; }
  AudioSink* sink() const { return sink_; }
  // True while mixed samples go anywhere: to a sink or into the recording.
  bool listening() const { return sink_ != nullptr || recording_; }

 private:
  friend class AudioSource;
  void Add(AudioSource& source);
  void Remove(AudioSource& source);

  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  std::vector<AudioSource*> sources_;
  std::vector<float> block_;  // reused from frame to frame
  std::vector<float> recorded_;
  AudioSink* sink_ = nullptr;
  bool recording_ = false;
  double mixedTime_ = 0;  // s of output asked for so far
  std::uint64_t mixedSamples_ = 0;
  float peak_ = 0;
};

}  // namespace gridline
