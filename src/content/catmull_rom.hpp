#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

// The centripetal Catmull-Rom segment from p1 to p2, with p0 before and p3 after. Centripetal
// knots keep the curve free of cusps and loops within a segment even when the control points
// are unevenly spaced, and it passes through p1 (u = 0) and p2 (u = 1). The knots are worked
// out once for the many points taken along one segment.
class CatmullRomSegment {
 public:
  CatmullRomSegment(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3);
  // The point at u, 0 to 1.
  Vec3 At(float u) const;

 private:
  Vec3 p_[4];
  float t_[4];
};

}  // namespace gridline
