#pragma once

#include <memory>
#include <string>
#include <vector>

namespace gridline {

// A sound as samples: mono floats in -1..1 at `sampleRate` per second. Clips are made once and
// shared; sources play them at their own volume and pitch.
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;

  float seconds() const {
    return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                          : 0.0f;
  }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace gridline
