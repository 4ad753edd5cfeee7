#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

struct PoseSample {
  double time = 0;  // s, on the receiver's clock
  Vec3 position;
  Quat rotation;
  Vec3 velocity;  // m/s
};

// The poses received for one remote object, and where it stood at a moment between them: the
// receiver shows it a little in the past, so that there is nearly always a pose on each side.
class PoseBuffer {
 public:
  // Past this, a pose is not extrapolated further: the object waits for news.
  static constexpr double kMaxExtrapolation = 0.25;  // s
  static constexpr std::size_t kCapacity = 32;

  // A sample older than the newest one came out of order and is dropped.
  void Add(const PoseSample& sample);
  // Interpolated between the two samples around `time`, extrapolated along the newest one's
  // velocity past it; the oldest one before them all. Nothing before the first sample.
  std::optional<PoseSample> At(double time) const;
  std::size_t size() const { return samples_.size(); }

 private:
  std::deque<PoseSample> samples_;
};

// The rotation a fraction `t` of the way from `a` to `b`, by the shorter way round.
Quat Slerp(Quat a, Quat b, float t);

}  // namespace gridline
