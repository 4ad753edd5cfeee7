#pragma once

#include <memory>
#include <vector>

#include "content/track_layout.hpp"
#include "platform/geometry/mesh_data.hpp"

namespace gridline {

// How far the drawn land stays under the road and its verges (m).
inline constexpr float kTerrainBelowRoad = 0.3f;
// Over how much distance beyond the walls the land falls back to the plain (m).
inline constexpr float kTerrainBlendDistance = 60.0f;
// The drawn land never gets more triangles than this, whatever the track's size.
inline constexpr std::size_t kTerrainMaxTriangles = 28000;

// The drawn land around a track: a height field over the ground's extent that rises with the
// road's hills and falls back to the flat plain away from it. Drawn only: the ground's collider
// stays the flat plane, so no race changes with it.
struct TrackTerrain {
  float x0 = 0, z0 = 0;  // m, corner of the grid
  float cell = 0;        // m, side of a square cell
  int columns = 0;       // cells along x
  int rows = 0;          // cells along z
  float plain = 0;       // m, height of the flat ground
  // m, (columns + 1) × (rows + 1) vertex heights, row by row (z), x fastest.
  std::vector<float> heights;

  float VertexHeight(int column, int row) const {
    return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns + 1) +
                   static_cast<std::size_t>(column)];
  }
  // Height of the drawn surface at (x, z): on the mesh's own triangles; the plain outside.
  float HeightAt(float x, float z) const;
  // Two triangles a cell, facing up; one flat quad when nothing rises above the plain.
  std::shared_ptr<const MeshData> Mesh() const;
};

// `groundMargin` as for the flat ground: the grid covers the same extent.
TrackTerrain BuildTrackTerrain(const TrackLayout& layout, float groundMargin);

}  // namespace gridline
