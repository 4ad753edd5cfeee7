#pragma once

#include <span>
#include <vector>

#include "platform/math/vec3.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class Object;

// Uniform Catmull-Rom curves through waypoints. The point overloads are pure; the object
// overloads read world positions and leave the objects alone.
class SplineCalculation {
 public:
  SplineCalculation() = delete;

  // The curve through `points`, starting with the first: each segment adds `slices` + 1
  // points, the last of them being the segment's end point, so the curve passes through every
  // control point exactly. Open: 1 + (c - 1)(slices + 1) points, the end points repeated as
  // their own neighbours. Closed (`loop`): 1 + c(slices + 1) points, the last equal to the
  // first. Fewer than two points give an empty curve; a negative `slices` counts as 0.
  static std::vector<Vec3> NewCatmullRom(std::span<const Vec3> points, int slices, bool loop);
  // The same through the waypoints' positions; handles whose object is gone are skipped.
  static std::vector<Vec3> NewCatmullRom(const std::vector<ObjectRef>& nodes, int slices,
                                         bool loop);

  // One point of the segment from `start` (t = 0) to `end` (t = 1), t = elapsedTime /
  // duration; both ends are returned exactly.
  static Vec3 CatmullRom(Vec3 previous, Vec3 start, Vec3 end, Vec3 next, float elapsedTime,
                         float duration);

  static Vec3 GetPosition(const Object& t);
};

}  // namespace gridline
