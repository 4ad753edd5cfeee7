#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/geometry/mesh_data.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

// A run of a mesh's triangles that lie close together, with the box around them (local m).
struct MeshCluster {
  std::uint32_t first = 0;  // position of its first triangle in `order`
  std::uint32_t count = 0;
  Vec3 min, max;
};

// A mesh's valid triangles (indices in range) reordered so that each cluster's are contiguous.
// A software renderer pays for every triangle it is handed, seen or not; a big mesh (the land,
// the road) split this way lets the renderer hand over only the clusters in view.
struct ClusteredTriangles {
  std::vector<std::uint32_t> order;  // triangle numbers of the mesh, cluster by cluster
  std::vector<MeshCluster> clusters;
};

// Buckets the triangles by their centres on a grid across the mesh's widest two axes, about
// `perCluster` triangles a bucket; a mesh of no more than that is one cluster.
ClusteredTriangles ClusterTriangles(const MeshData& mesh, std::size_t perCluster);

}  // namespace gridline
