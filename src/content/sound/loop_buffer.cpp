/*
 * Lays a feedback echo around a loop in place.
 */
#include "content/sound/loop_buffer.hpp"

namespace gridline::synth {

void LoopBuffer::Echo(std::size_t delay, float feedback) {
  if (delay == 0 || delay >= s_.size()) return;
  // Feedback rereads s_ as it changes, so the input needs its own copy.
  const std::vector<float> dry = s_;
  const std::size_t n = s_.size();
  for (int lap = 0; lap < 2; ++lap) {
    for (std::size_t i = 0; i < n; ++i)
      s_[i] = dry[i] + feedback * s_[(i + n - delay) % n];
  }
}

}  // namespace gridline::synth
