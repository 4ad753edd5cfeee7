/*
 * Evaluates one curve segment: the constructor sums knots from the point spacing, and At narrows
 * four points to three, two and then one.
 */
#include "content/catmull_rom.hpp"

#include <algorithm>
#include <cmath>

namespace gridline {

namespace {

// Knot step: square root of the distance (alpha 0.5), never zero.
float Knot(Vec3 a, Vec3 b) {
  // Points 4 m apart give a step of 2; the floor keeps coincident points from making Blend divide
  // by zero.
  return std::max(std::sqrt(Distance(a, b)), 1e-4f);
}

Vec3 Blend(Vec3 a, Vec3 b, float ta, float tb, float t) {
  return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
}

}  // namespace

CatmullRomSegment::CatmullRomSegment(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3) : p_{p0, p1, p2, p3} {
  t_[0] = 0;
  t_[1] = t_[0] + Knot(p0, p1);
  t_[2] = t_[1] + Knot(p1, p2);
  t_[3] = t_[2] + Knot(p2, p3);
}

Vec3 CatmullRomSegment::At(float u) const {
  // The ends return the control points themselves, so neighbouring segments meet without rounding
  // gaps.
  if (u <= 0) return p_[1];
  if (u >= 1) return p_[2];
  const float t = t_[1] + (t_[2] - t_[1]) * u;
  // Barry and Goldman's pyramid.
  const Vec3 a1 = Blend(p_[0], p_[1], t_[0], t_[1], t);
  const Vec3 a2 = Blend(p_[1], p_[2], t_[1], t_[2], t);
  const Vec3 a3 = Blend(p_[2], p_[3], t_[2], t_[3], t);
  const Vec3 b1 = Blend(a1, a2, t_[0], t_[2], t);
  const Vec3 b2 = Blend(a2, a3, t_[1], t_[3], t);
  return Blend(b1, b2, t_[1], t_[2], t);
}

}  // namespace gridline
