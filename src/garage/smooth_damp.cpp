#include "garage/smooth_damp.hpp"

#include <cmath>

namespace gridline {

DampedStep SmoothDamp(Vec3 current, Vec3 velocity, Vec3 target, float smoothTime, float deltaTime) {
  if (deltaTime <= 0) return {current, velocity};
  if (smoothTime <= 0) return {target, Vec3::Zero()};
  // x'' = -w^2 (x - target) - 2w x' with w = 2 / smoothTime. For the offset e from the target
  // the solution is e(t) = (e0 + (v0 + w e0) t) exp(-w t).
  const float omega = 2.0f / smoothTime;
  const Vec3 offset = current - target;
  const Vec3 drift = velocity + offset * omega;
  const float decay = std::exp(-omega * deltaTime);
  const Vec3 nextOffset = (offset + drift * deltaTime) * decay;
  const Vec3 nextVelocity = (velocity - drift * (omega * deltaTime)) * decay;
  if (Dot(nextOffset, offset) < 0) return {target, Vec3::Zero()};
  return {target + nextOffset, nextVelocity};
}

}  // namespace gridline
