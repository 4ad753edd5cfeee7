#pragma once

#include <memory>

#include "content/track_layout.hpp"
#include "content/track_markings.hpp"
#include "content/track_terrain.hpp"
#include "platform/geometry/mesh_data.hpp"

namespace gridline {

// The static meshes of a track, derived from its layout once and shared by every load of its
// scene. All are in world space (their objects sit at the origin).
struct TrackMeshes {
  std::shared_ptr<const MeshData> road;      // closed strip, edge to edge
  std::shared_ptr<const MeshData> verges;    // both strips from the road's edges to the walls
  std::shared_ptr<const MeshData> leftWall;  // inner face, top, outer face down to the ground
  std::shared_ptr<const MeshData> rightWall;
  std::shared_ptr<const MeshData> ground;      // flat, under the lowest road: the collider
  std::shared_ptr<const MeshData> terrain;     // drawn land rising with the road's hills
  std::shared_ptr<const TrackTerrain> land;    // its heights, for what stands on it
  std::shared_ptr<const MeshData> startLight;  // light squares of the chequered start line
  std::shared_ptr<const MeshData> startDark;   // dark squares
  RoadMarkings markings;                       // lines and kerbs painted on the road
};

TrackMeshes BuildTrackMeshes(const TrackLayout& layout, float groundMargin);

}  // namespace gridline
