#pragma once

#include <memory>

#include "content/track_layout.hpp"
#include "platform/geometry/mesh_data.hpp"

namespace gridline {

// Paint on the road, in world space: flat strips facing up, kMarkingLift over the surface and
// inside its edges. Drawn only: nothing collides with them, so they change no race.
struct RoadMarkings {
  std::shared_ptr<const MeshData> centreDashes;  // white dashes down the middle
  std::shared_ptr<const MeshData> edgeLines;     // white lines inside both edges, off the kerbs
  std::shared_ptr<const MeshData> kerbRed;       // kerbs along both edges through the bends,
  std::shared_ptr<const MeshData> kerbWhite;     // in alternate red and white blocks
};

inline constexpr float kMarkingLift = 0.03f;  // m over the road, clear of the start chequer
inline constexpr float kKerbWidth = 0.8f;     // m in from each edge
// A stretch of road gets kerbs where the centre line bends tighter than this (m) within
// kKerbReach (m) before or after it; the rest gets white edge lines.
inline constexpr float kKerbRadius = 90;
inline constexpr float kKerbReach = 8;
inline constexpr float kStartClear = 1.5f;  // m each side of the start line left to the chequer

RoadMarkings BuildRoadMarkings(const TrackLayout& layout);

}  // namespace gridline
