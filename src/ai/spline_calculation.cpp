/*
 * Turns control points into a denser curve that passes through them. The object overload gathers
 * positions and hands them to the point overload, which picks four neighbours for each segment and
 * has CatmullRom blend them. Nothing is kept between calls.
 */
#include "ai/spline_calculation.hpp"

#include <algorithm>

#include "platform/scene/object.hpp"

namespace gridline {

std::vector<Vec3> SplineCalculation::NewCatmullRom(std::span<const Vec3> points, int slices,
                                                   bool loop) {
  std::vector<Vec3> result;
  const int count = static_cast<int>(points.size());
  if (count < 2) return result;
  const int last = count - 1;
  const int perSegment = std::max(slices, 0) + 1;
  const int segments = loop ? count : last;
  // Four points with 5 slices need 1 + 4 * 6 = 25 entries when closed and 1 + 3 * 6 = 19 when
  // open.
  result.reserve(1 + static_cast<std::size_t>(segments) * static_cast<std::size_t>(perSegment));
  result.push_back(points[0]);
  for (int i = 0; i < segments; ++i) {
    const int next = i == last ? 0 : i + 1;
    // Open ends repeat themselves as their missing neighbour.
    const int prev = i == 0 ? (loop ? last : 0) : i - 1;
    // In a closed curve of four points, segment 3 runs from point 3 to point 0, with 2 and 1 as
    // outer neighbours; in an open one, segment 2 ends at point 3 and uses it again here.
    const int after = next == last ? (loop ? 0 : last) : next + 1;
    // Starts at 1 because the segment's start point was already added, by the previous segment or
    // before the loop.
    for (int j = 1; j <= perSegment; ++j) {
      result.push_back(CatmullRom(points[prev], points[i], points[next], points[after],
                                  static_cast<float>(j), static_cast<float>(perSegment)));
    }
  }
  return result;
}

std::vector<Vec3> SplineCalculation::NewCatmullRom(const std::vector<ObjectRef>& nodes, int slices,
                                                   bool loop) {
  std::vector<Vec3> points;
  points.reserve(nodes.size());
  for (const ObjectRef& node : nodes) {
    if (const Object* o = node.get()) points.push_back(GetPosition(*o));
  }
  return NewCatmullRom(points, slices, loop);
}

Vec3 SplineCalculation::CatmullRom(Vec3 previous, Vec3 start, Vec3 end, Vec3 next,
                                   float elapsedTime, float duration) {
  // A duration of zero or less yields the end point instead of a division by zero.
  const float t = duration > 0 ? elapsedTime / duration : 1.0f;
  const float t2 = t * t;
  const float t3 = t2 * t;
  // At t = 0 and t = 1 every weight is an exact 0 or 1, so the ends come out bit for bit.
  const float a = -0.5f * t3 + t2 - 0.5f * t;
  const float b = 1.5f * t3 - 2.5f * t2 + 1.0f;
  const float c = -1.5f * t3 + 2.0f * t2 + 0.5f * t;
  const float d = 0.5f * t3 - 0.5f * t2;
  // The weights sum to 1 for every t, so moving all four points moves the curve equally. Halfway
  // they are -0.0625, 0.5625, 0.5625 and -0.0625.
  return previous * a + start * b + end * c + next * d;
}

Vec3 SplineCalculation::GetPosition(const Object& t) {
  return t.transform().position();
}

}  // namespace gridline
