#include "content/catmull_rom.hpp"

#include <algorithm>
#include <cmath>

namespace gridline {

namespace {

// Knot step: square root of the distance (alpha 0.5), never zero.
float Knot(Vec3 a, Vec3 b) {
  return std::max(std::sqrt(Distance(a, b)), 1e-4f);
}

Vec3 Blend(Vec3 a, Vec3 b, float ta, float tb, float t) {
  return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

Vec3 CentripetalCatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
  if (u <= 0) return p1;
  if (u >= 1) return p2;
  const float t0 = 0;
  const float t1 = t0 + Knot(p0, p1);
  const float t2 = t1 + Knot(p1, p2);
  const float t3 = t2 + Knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  // Barry and Goldman's pyramid.
  const Vec3 a1 = Blend(p0, p1, t0, t1, t);
  const Vec3 a2 = Blend(p1, p2, t1, t2, t);
  const Vec3 a3 = Blend(p2, p3, t2, t3, t);
  const Vec3 b1 = Blend(a1, a2, t0, t2, t);
  const Vec3 b2 = Blend(a2, a3, t1, t3, t);
  return Blend(b1, b2, t1, t2, t);
}

}  // namespace gridline
