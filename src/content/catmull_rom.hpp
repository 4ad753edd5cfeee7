#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

// Point at u (0..1) on the centripetal Catmull-Rom segment from p1 to p2, with p0 before and
// p3 after. Centripetal knots keep the curve free of cusps and loops within a segment even
// when the control points are unevenly spaced, and it passes through p1 (u = 0) and p2 (u = 1).
Vec3 CentripetalCatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u);

}  // namespace gridline
