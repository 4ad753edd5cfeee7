/*
 * Builds rotations from an axis, Euler angles or a direction, and turns them back into degrees.
 * Trigonometry runs in radians, and inputs to the inverse functions are clamped because rounding
 * can push them just past 1, which would give NaN.
 */
#include "platform/math/quat.hpp"

#include <algorithm>
#include <numbers>

namespace gridline {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle such as -1e-6 rounds to exactly 360 when 360 is added, so it is folded
  // to 0.
  return d >= 360.0f ? 0.0f : d;
}
}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const Vec3 a = Normalized(axis);
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half);
  return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitchX, float yawY, float rollZ) {
  return AngleAxis(yawY, Vec3::Up()) * AngleAxis(pitchX, Vec3::Right()) *
         AngleAxis(rollZ, Vec3::Forward());
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = Normalized(forward);
  if (SqrMagnitude(f) == 0) return Identity();
  Vec3 r = Cross(up, f);
  // When `forward` lies along `up` their cross product vanishes, so the world's forward axis
  // stands in for `up`.
  if (SqrMagnitude(r) < 1e-12f) r = Cross(Vec3::Forward(), f);
  r = Normalized(r);
  const Vec3 u = Cross(f, r);
  // Rotation matrix columns r, u, f to quaternion.
  const float trace = r.x + u.y + f.z;
  Quat q;
  // Each branch first derives a component that is well away from zero, with `s` four times it, so
  // the divisions stay stable. No rotation has trace 3, so s = 4 and w = 1; a half turn about y
  // has trace -1 and takes the u.y branch, giving y = 1.
  if (trace > 0) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
  } else if (r.x > u.y && r.x > f.z) {
    const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
    q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
  } else if (u.y > f.z) {
    const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
    q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
  } else {
    const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
    q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
  }
  return NormalizedQuat(q);
}

Vec3 Quat::EulerAngles() const {
  // Inverse of Euler(): q = Ry * Rx * Rz.
  const float sinPitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
  const float pitch = std::asin(sinPitch);
  float yaw, roll;
  // Within about 0.8 degrees of straight up or down, yaw and roll turn about nearly the same axis,
  // so roll is set to 0 and yaw carries the combined turn.
  if (std::fabs(sinPitch) < 0.9999f) {
    yaw = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
    roll = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
  } else {
    yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
    roll = 0;
  }
  return {Wrap360(pitch * kRadToDeg), Wrap360(yaw * kRadToDeg), Wrap360(roll * kRadToDeg)};
}

float AngleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

}  // namespace gridline
