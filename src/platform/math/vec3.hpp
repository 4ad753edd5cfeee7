/*
 * Float vector arithmetic on x, y and z, where the compound assignments are built on the plain
 * operators. Lengths all go through Dot, and only the functions that need std::sqrt are not
 * constexpr.
 */
#pragma once

#include <cmath>

namespace gridline {

// A 3D vector in metres (positions) or metres per second (velocities), y up.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  constexpr Vec3& operator*=(float s) { return *this = *this * s; }
  // Exact per component, with no tolerance: 0 equals -0, and a NaN component makes a vector
  // unequal even to itself.
  constexpr bool operator==(const Vec3&) const = default;

  static constexpr Vec3 Zero() { return {0, 0, 0}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Up() { return {0, 1, 0}; }
  static constexpr Vec3 Forward() { return {0, 0, 1}; }
  static constexpr Vec3 Right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
  return v * s;
}
constexpr float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Order matters: Cross(Right(), Up()) gives Forward(), and swapping the arguments flips the sign.
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product (scales).
constexpr Vec3 Scale(Vec3 a, Vec3 b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Component-wise least and greatest (box corners).
constexpr Vec3 Min(Vec3 a, Vec3 b) {
  return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 Max(Vec3 a, Vec3 b) {
  return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
// Skips the square root, so compare it with a squared distance: (3, 4, 0) gives 25, where
// Magnitude gives 5.
constexpr float SqrMagnitude(Vec3 v) {
  return Dot(v, v);
}
inline float Magnitude(Vec3 v) {
  return std::sqrt(SqrMagnitude(v));
}
inline float Distance(Vec3 a, Vec3 b) {
  return Magnitude(a - b);
}
inline Vec3 Normalized(Vec3 v) {
  const float m = Magnitude(v);
  // A length of 1e-6 or less, or NaN, gives the zero vector, so callers can't count on a unit
  // result.
  return m > 1e-6f ? v / m : Vec3{};
}
// t is not clamped: 2 overshoots b by the whole distance from a.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}

}  // namespace gridline
