/*
 * Sorts a mesh's triangles into the cells of a flat grid and emits them cell by cell, with a box
 * around each run. A first pass keeps the valid triangles and their centres, whose spread then
 * sets the grid's axes and cell counts. A stable sort by cell gives the final order, and a last
 * walk opens a new cluster whenever the cell changes. Empty cells yield no cluster, and a crowded
 * one may exceed `perCluster`.
 */
#include "render/mesh_clusters.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include "platform/debug/assert.hpp"

namespace gridline {

namespace {

float Axis(Vec3 v, int axis) {
  return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vec3 Lower(Vec3 p, Vec3 q) {
  return {std::min(p.x, q.x), std::min(p.y, q.y), std::min(p.z, q.z)};
}

Vec3 Upper(Vec3 p, Vec3 q) {
  return {std::max(p.x, q.x), std::max(p.y, q.y), std::max(p.z, q.z)};
}

}  // namespace

ClusteredTriangles ClusterTriangles(const MeshData& mesh, std::size_t perCluster) {
  GRIDLINE_ASSERT(perCluster > 0, "a cluster holds at least one triangle");
  ClusteredTriangles out;
  const auto& v = mesh.vertices;
  std::vector<Vec3> centres;
  constexpr float kBig = std::numeric_limits<float>::max();
  Vec3 lo{kBig, kBig, kBig}, hi{-kBig, -kBig, -kBig};
  for (std::size_t t = 0; t < mesh.triangleCount(); ++t) {
    const std::uint32_t* i = &mesh.indices[3 * t];
    if (i[0] >= v.size() || i[1] >= v.size() || i[2] >= v.size()) continue;
    const Vec3 c = (v[i[0]] + v[i[1]] + v[i[2]]) * (1.0f / 3.0f);
    // From here `k` indexes `order` and `centres` alike; it differs from the triangle's number
    // once one has been skipped.
    out.order.push_back(static_cast<std::uint32_t>(t));
    centres.push_back(c);
    lo = Lower(lo, c);
    hi = Upper(hi, c);
  }
  if (out.order.empty()) return out;

  // The grid spans the two axes along which the centres spread most.
  int a = 0, b = 2;
  {
    const Vec3 extent = hi - lo;
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int p, int q) { return Axis(extent, p) > Axis(extent, q); });
    a = order[0];
    b = order[1];
  }
  // The floor keeps a flat or single-point spread from dividing by zero.
  const float ea = std::max(Axis(hi - lo, a), 1e-3f), eb = std::max(Axis(hi - lo, b), 1e-3f);
  const double buckets = std::ceil(static_cast<double>(out.order.size()) / perCluster);
  // Shares out the buckets so that cells come out roughly square: 1000 triangles at 256 each need
  // 4 buckets, and a spread four times as long as wide gives na = sqrt(4 * 4) = 4 and nb = 1.
  const int na = std::clamp(static_cast<int>(std::lround(std::sqrt(buckets * ea / eb))), 1,
                            static_cast<int>(buckets));
  const int nb = std::max(1, static_cast<int>(std::ceil(buckets / na)));
  const auto bucketOf = [&](std::size_t k) {
    const auto cell = [](float x, float from, float extent, int n) {
      // The farthest centre lands exactly on `n`, so it is clamped into the last cell.
      return std::clamp(static_cast<int>((x - from) / extent * static_cast<float>(n)), 0, n - 1);
    };
    return cell(Axis(centres[k], b), Axis(lo, b), eb, nb) * na +
           cell(Axis(centres[k], a), Axis(lo, a), ea, na);
  };

  std::vector<int> bucket(out.order.size());
  std::vector<std::size_t> byBucket(out.order.size());
  for (std::size_t k = 0; k < out.order.size(); ++k) {
    bucket[k] = bucketOf(k);
    byBucket[k] = k;
  }
  std::stable_sort(byBucket.begin(), byBucket.end(),
                   [&](std::size_t p, std::size_t q) { return bucket[p] < bucket[q]; });

  std::vector<std::uint32_t> order;
  order.reserve(out.order.size());
  int current = -1;
  for (std::size_t k : byBucket) {
    const std::uint32_t t = out.order[k];
    const std::uint32_t* i = &mesh.indices[3 * t];
    if (bucket[k] != current) {
      current = bucket[k];
      MeshCluster c;
      c.first = static_cast<std::uint32_t>(order.size());
      // The box grows from a real corner and takes in whole triangles, not just centres, so
      // neighbouring boxes may overlap.
      c.min = c.max = v[i[0]];
      out.clusters.push_back(c);
    }
    MeshCluster& c = out.clusters.back();
    for (int corner = 0; corner < 3; ++corner) {
      c.min = Lower(c.min, v[i[corner]]);
      c.max = Upper(c.max, v[i[corner]]);
    }
    ++c.count;
    order.push_back(t);
  }
  out.order = std::move(order);
  return out;
}

}  // namespace gridline
