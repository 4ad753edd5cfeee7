/*
 * Checks how triangles are grouped into bounded clusters, on flat grids of known size. Grid builds
 * the meshes, and ClusterTriangles returns an order of triangle numbers plus clusters that are
 * ranges of that order. The main test proves the order is a permutation, then walks the clusters
 * in turn to check their ranges, boxes and spread. The last test covers a bad index and an empty
 * mesh.
 */
#include "render/mesh_clusters.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gridline {
namespace {

// A grid of quads (two triangles each) spanning `along` × `across` cells of 1 m, laid in the
// plane of the two axes given (0 x, 1 y, 2 z).
MeshData Grid(int along, int across, int axisA, int axisB) {
  MeshData m;
  for (int j = 0; j <= across; ++j) {
    for (int i = 0; i <= along; ++i) {
      // The axis not named by axisA or axisB stays at 0.5, which keeps the grid flat.
      float p[3] = {0.5f, 0.5f, 0.5f};
      p[axisA] = static_cast<float>(i);
      p[axisB] = static_cast<float>(j);
      m.vertices.push_back({p[0], p[1], p[2]});
    }
  }
  const auto row = static_cast<std::uint32_t>(along + 1);
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(across); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(along); ++i) {
      // Vertices lie row after row, so a + row is the one across from a. With along = 2, row is 3,
      // and cell i = 1, j = 0 gives triangles 1, 5, 2 and 1, 4, 5, sharing the diagonal 1-5.
      const std::uint32_t a = j * row + i;
      m.indices.insert(m.indices.end(), {a, a + row + 1, a + 1, a, a + row, a + row + 1});
    }
  }
  return m;
}

struct Case {
  std::string name;
  MeshData mesh;
  std::size_t perCluster;
};

TEST(ClusterTriangles, EveryTriangleOnceInAClusterThatBoundsIt) {
  // Two triangles a cell make 21600, 8000, 2400, 32 and 18 triangles. The wall's 2400 is under 10
  // × 256, so the locality check below passes it by.
  const std::vector<Case> cases = {
      {"land", Grid(120, 90, 0, 2), 256},
      {"road ribbon", Grid(2000, 2, 0, 2), 256},
      {"wall", Grid(400, 3, 2, 1), 256},
      {"small mesh", Grid(4, 4, 0, 2), 256},
      {"one triangle a cluster", Grid(3, 3, 0, 2), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ClusteredTriangles out = ClusterTriangles(c.mesh, c.perCluster);
    const std::size_t triangles = c.mesh.triangleCount();
    ASSERT_EQ(out.order.size(), triangles);
    // Sorted, a permutation of 0 to triangles - 1 has each number at its own index, so a repeat or
    // a gap shows at once.
    std::vector<std::uint32_t> sorted = out.order;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t t = 0; t < triangles; ++t)
      ASSERT_EQ(sorted[t], t) << "every triangle exactly once";

    // Where the next cluster must start. Starting at 0 and ending at the triangle count, the
    // ranges cover the order with no gap or overlap.
    std::uint32_t next = 0;
    for (const MeshCluster& cluster : out.clusters) {
      ASSERT_EQ(cluster.first, next) << "clusters follow each other";
      ASSERT_GT(cluster.count, 0u);
      // Buckets are even across a grid, so none grows far past the size asked for.
      EXPECT_LE(cluster.count, 3 * c.perCluster);
      for (std::uint32_t k = cluster.first; k < cluster.first + cluster.count; ++k) {
        for (int corner = 0; corner < 3; ++corner) {
          // The order holds triangle numbers, not index positions, hence the factor 3.
          const Vec3 v = c.mesh.vertices[c.mesh.indices[3 * out.order[k] + corner]];
          ASSERT_TRUE(v.x >= cluster.min.x && v.y >= cluster.min.y && v.z >= cluster.min.z &&
                      v.x <= cluster.max.x && v.y <= cluster.max.y && v.z <= cluster.max.z)
              << "triangle " << out.order[k] << " outside its cluster's box";
        }
      }
      next += cluster.count;
    }
    EXPECT_EQ(next, triangles);
    if (triangles <= c.perCluster) {
      EXPECT_EQ(out.clusters.size(), 1u);
    }
    // A cluster stays local: its box is a small part of the mesh's extent.
    if (triangles >= 10 * c.perCluster) {
      // The largest coordinate serves as the extent because the grids start at 0 on their own
      // axes.
      float span = 0;
      for (const Vec3& v : c.mesh.vertices)
        span = std::max({span, v.x, v.y, v.z});
      for (const MeshCluster& cluster : out.clusters) {
        const Vec3 size = cluster.max - cluster.min;
        EXPECT_LT(std::max({size.x, size.y, size.z}), 0.5f * span) << "a cluster spans the mesh";
      }
      // Follows from the size limit above: 21600 triangles at no more than 768 each need at least
      // 28 clusters.
      EXPECT_GE(out.clusters.size(), triangles / (3 * c.perCluster));
    }
  }
}

TEST(ClusterTriangles, SkipsTrianglesOutOfRangeAndEmptyMeshes) {
  // Two cells give 6 vertices and triangles 0 to 3. Index 99 is past the vertices, so triangle 4
  // must be missing from both the order and the count.
  MeshData m = Grid(2, 1, 0, 2);
  m.indices.insert(m.indices.end(), {0, 1, 99});  // a broken last triangle
  const ClusteredTriangles out = ClusterTriangles(m, 256);
  EXPECT_EQ(out.order, (std::vector<std::uint32_t>{0, 1, 2, 3}));
  ASSERT_EQ(out.clusters.size(), 1u);
  EXPECT_EQ(out.clusters[0].count, 4u);

  EXPECT_TRUE(ClusterTriangles(MeshData{}, 256).clusters.empty());
}

}  // namespace
}  // namespace gridline
