#pragma once

#include <cmath>

#include "platform/math/vec3.hpp"

namespace gridline {

// A unit rotation quaternion. Euler angles are in degrees, applied z, then x, then y
// (roll, pitch, yaw), so a yaw alone turns about the world's up axis.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(float pitchX, float yawY, float rollZ);
  static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Rotation whose forward (+z) points along `forward` with `up` as close to up as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());

  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Vec3 operator*(Vec3 v) const {
    const Vec3 q{x, y, z};
    const Vec3 t = Cross(q, v) * 2.0f;
    return v + t * w + Cross(q, t);
  }
  constexpr bool operator==(const Quat&) const = default;

  // Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
};

constexpr Quat Inverse(Quat q) {
  return {-q.x, -q.y, -q.z, q.w};
}
inline Quat NormalizedQuat(Quat q) {
  const float m = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return m > 1e-9f ? Quat{q.x / m, q.y / m, q.z / m, q.w / m} : Quat{};
}
// Angle in degrees between two rotations.
float AngleBetween(Quat a, Quat b);

}  // namespace gridline
