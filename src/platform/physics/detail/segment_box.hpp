#pragma once

// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace gridline::physics_detail {

// Whether the segment origin + t * along, t in [0, 1], meets the axis-aligned box.
inline bool SegmentMeetsBox(const btVector3& origin, const btVector3& along, const btVector3& lo,
                            const btVector3& hi) {
  // Most boxes are nowhere near: the segment's own bounds say so without a division.
  for (int axis = 0; axis < 3; ++axis) {
    const float a = origin[axis], b = origin[axis] + along[axis];
    if (std::max(a, b) < lo[axis] || std::min(a, b) > hi[axis]) return false;
  }
  float enter = 0, leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis], d = along[axis];
    if (std::fabs(d) < 1e-9f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

}  // namespace gridline::physics_detail
