/*
 * Keeps a short, time-ordered run of poses and answers where the object was at a given time, by
 * blending the two neighbours or by extending the newest one.
 */
#include "platform/rooms/pose_buffer.hpp"

#include <algorithm>
#include <cmath>

namespace gridline {

Quat Slerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (dot < 0) {
    // A quaternion and its negation are the same rotation; flipping one takes the shorter arc.
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  if (dot > 0.9995f) {  // nearly equal: a straight blend is exact enough and stays stable
    return NormalizedQuat({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                           a.w + (b.w - a.w) * t});
  }
  const float angle = std::acos(std::clamp(dot, -1.0f, 1.0f));
  const float s = std::sin(angle);
  const float wa = std::sin((1 - t) * angle) / s, wb = std::sin(t * angle) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

void PoseBuffer::Add(const PoseSample& sample) {
  // Equal times are dropped too, so neighbouring samples never have a zero interval to divide by
  // in At().
  if (!samples_.empty() && sample.time <= samples_.back().time) return;
  samples_.push_back(sample);
  if (samples_.size() > kCapacity) samples_.pop_front();
}

std::optional<PoseSample> PoseBuffer::At(double time) const {
  if (samples_.empty()) return std::nullopt;
  const PoseSample& newest = samples_.back();
  if (time >= newest.time) {
    PoseSample p = newest;
    // Asked 0.4 s past the newest sample, the position moves on by only 0.25 s of velocity.
    const auto ahead = static_cast<float>(std::min(time - newest.time, kMaxExtrapolation));
    p.position = newest.position + newest.velocity * ahead;
    p.time = time;
    return p;
  }
  if (time <= samples_.front().time) return samples_.front();
  // The first sample after `time`; the one before it is at or before `time`.
  const auto after = std::upper_bound(samples_.begin(), samples_.end(), time,
                                      [](double t, const PoseSample& s) { return t < s.time; });
  // Both neighbours exist, since the returns above leave only times strictly between the oldest
  // and newest samples.
  const PoseSample& a = *(after - 1);
  const PoseSample& b = *after;
  // Samples at 2.0 and 3.0 with time 2.25 give t = 0.25.
  const auto t = static_cast<float>((time - a.time) / (b.time - a.time));
  return PoseSample{time, Lerp(a.position, b.position, t), Slerp(a.rotation, b.rotation, t),
                    Lerp(a.velocity, b.velocity, t)};
}

}  // namespace gridline
