#pragma once

#include <cstddef>
#include <vector>

namespace gridline::synth {

// A loop being rendered: whatever runs past the end continues at the start, so a note or an
// echo that crosses the wrap is heard whole and the loop has no seam.
class LoopBuffer {
 public:
  explicit LoopBuffer(std::size_t n) : s_(n, 0.0f) {}

  std::vector<float>& samples() { return s_; }

  // Writes consecutive samples from `start` on, wrapping.
  class Cursor {
   public:
    Cursor(std::vector<float>& s, std::size_t start) : s_(s), i_(start % s.size()) {}
    void Add(float v) {
      s_[i_] += v;
      if (++i_ == s_.size()) i_ = 0;
    }

   private:
    std::vector<float>& s_;
    std::size_t i_;
  };
  Cursor At(std::size_t start) { return Cursor(s_, start); }

  // Feedback echo: y[i] = x[i] + feedback * y[i - delay], around the loop. Two laps let the
  // echoes that cross the wrap settle (feedback^(laps × size / delay) is far below hearing).
  void Echo(std::size_t delay, float feedback);

 private:
  std::vector<float> s_;
};

}  // namespace gridline::synth
