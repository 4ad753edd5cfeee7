#include "content/track_terrain.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gridline {

namespace {

// The lap gate reaches 2 m past each wall; the land stays under the road out to here.
constexpr float kGateOverhang = 2.5f;
// The blend's samples need not be denser than this along the centre line (m).
constexpr float kBlendSpacing = 2.0f;
// The smallest cell (m): finer would not show on hills this gentle.
constexpr float kMinCell = 5.0f;
// Softens the weight of the samples right beside a vertex (m²).
constexpr float kWeightSoftening = 16.0f;

float SmoothStep(float t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

float TrackTerrain::HeightAt(float x, float z) const {
  if (columns <= 0 || rows <= 0) return plain;
  const float fx = (x - x0) / cell, fz = (z - z0) / cell;
  if (!(fx >= 0 && fz >= 0 && fx <= static_cast<float>(columns) && fz <= static_cast<float>(rows)))
    return plain;
  const int c = std::min(static_cast<int>(fx), columns - 1);
  const int r = std::min(static_cast<int>(fz), rows - 1);
  const float u = fx - static_cast<float>(c), v = fz - static_cast<float>(r);
  const float a = VertexHeight(c, r), b = VertexHeight(c + 1, r);
  const float s = VertexHeight(c + 1, r + 1), d = VertexHeight(c, r + 1);
  // Each cell is cut along its diagonal from (c, r) to (c + 1, r + 1), as in Mesh().
  return u >= v ? a + u * (b - a) + v * (s - b) : a + v * (d - a) + u * (s - d);
}

std::shared_ptr<const MeshData> TrackTerrain::Mesh() const {
  auto mesh = std::make_shared<MeshData>();
  const float x1 = x0 + cell * static_cast<float>(columns);
  const float z1 = z0 + cell * static_cast<float>(rows);
  const bool flat =
      std::all_of(heights.begin(), heights.end(), [&](float h) { return h == plain; });
  if (flat) {
    mesh->vertices = {{x0, plain, z0}, {x1, plain, z0}, {x1, plain, z1}, {x0, plain, z1}};
    mesh->indices = {0, 2, 1, 0, 3, 2};
    return mesh;
  }
  const auto across = static_cast<std::uint32_t>(columns + 1);
  mesh->vertices.reserve(heights.size());
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c) {
      mesh->vertices.push_back({x0 + cell * static_cast<float>(c), VertexHeight(c, r),
                                z0 + cell * static_cast<float>(r)});
    }
  }
  mesh->indices.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 6);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rows); ++r) {
    for (std::uint32_t c = 0; c < static_cast<std::uint32_t>(columns); ++c) {
      const std::uint32_t a = r * across + c, b = a + 1, d = a + across, s = d + 1;
      // Wound like the flat ground's quad, so both faces look up.
      mesh->indices.insert(mesh->indices.end(), {a, s, b, a, d, s});
    }
  }
  return mesh;
}

TrackTerrain BuildTrackTerrain(const TrackLayout& l, float groundMargin) {
  TrackTerrain t;
  t.plain = l.groundHeight;
  const float width = l.boundsMax.x - l.boundsMin.x + 2 * groundMargin;
  const float depth = l.boundsMax.z - l.boundsMin.z + 2 * groundMargin;
  t.cell = std::max(kMinCell, std::sqrt(width * depth * 2 / kTerrainMaxTriangles));
  const auto count = [&](float extent) {
    return std::max(1, static_cast<int>(std::ceil(extent / t.cell)));
  };
  // Rounding up may overshoot the budget by a row or a column: widen the cells until it fits.
  for (int tries = 0; tries < 64; ++tries) {
    t.columns = count(width);
    t.rows = count(depth);
    if (2 * static_cast<std::size_t>(t.columns) * static_cast<std::size_t>(t.rows) <=
        kTerrainMaxTriangles)
      break;
    t.cell *= 1.02f;
  }
  // Centred on the flat ground's extent, which it covers.
  t.x0 = (l.boundsMin.x + l.boundsMax.x) * 0.5f - t.cell * static_cast<float>(t.columns) * 0.5f;
  t.z0 = (l.boundsMin.z + l.boundsMax.z) * 0.5f - t.cell * static_cast<float>(t.rows) * 0.5f;
  const std::size_t n =
      static_cast<std::size_t>(t.columns + 1) * static_cast<std::size_t>(t.rows + 1);
  t.heights.assign(n, t.plain);
  const CentreLine& c = l.centre;
  // A flat track keeps a flat plain: nothing could rise above it under the road's margin.
  if (c.size() == 0 || l.maxHeight - l.minHeight <= kTerrainBelowRoad) return t;

  // Each centre sample pours its height into the vertices around it: a weighted blend for the
  // slopes, the distance beyond the walls for the fall to the plain, and a cap under the road.
  constexpr float kInf = std::numeric_limits<float>::infinity();
  std::vector<float> sumW(n, 0), sumWY(n, 0), beyond(n, kInf), cap(n, kInf);
  const std::size_t stride =
      std::max<std::size_t>(1, static_cast<std::size_t>(kBlendSpacing / c.step()));
  // Any point of a cell is within a diagonal of each of its corners; the skipped samples are
  // within a stride of a visited one.
  const float capSlack = t.cell * std::sqrt(2.0f) + c.step() * static_cast<float>(stride);
  const auto index = [&](int col, int row) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(t.columns + 1) +
           static_cast<std::size_t>(col);
  };
  for (std::size_t i = 0; i < c.size(); i += stride) {
    const Vec3 p = c[i].position;
    const float corridor = l.WallOffset(i) + l.wallThickness + kGateOverhang;
    const float reach = corridor + std::max(kTerrainBlendDistance, capSlack);
    const int c0 = std::max(0, static_cast<int>(std::floor((p.x - reach - t.x0) / t.cell)));
    const int c1 = std::min(t.columns, static_cast<int>(std::ceil((p.x + reach - t.x0) / t.cell)));
    const int r0 = std::max(0, static_cast<int>(std::floor((p.z - reach - t.z0) / t.cell)));
    const int r1 = std::min(t.rows, static_cast<int>(std::ceil((p.z + reach - t.z0) / t.cell)));
    for (int row = r0; row <= r1; ++row) {
      const float dz = t.z0 + t.cell * static_cast<float>(row) - p.z;
      for (int col = c0; col <= c1; ++col) {
        const float dx = t.x0 + t.cell * static_cast<float>(col) - p.x;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d > reach) continue;
        const std::size_t k = index(col, row);
        if (d <= corridor + capSlack) cap[k] = std::min(cap[k], p.y - kTerrainBelowRoad);
        const float out = std::max(0.0f, d - corridor);
        if (out >= kTerrainBlendDistance) continue;
        const float fade = 1 - out / kTerrainBlendDistance;
        const float w = fade * fade / (out * out + kWeightSoftening);
        sumW[k] += w;
        sumWY[k] += w * p.y;
        beyond[k] = std::min(beyond[k], out);
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!(beyond[k] < kTerrainBlendDistance) || sumW[k] <= 0) continue;
    const float near = sumWY[k] / sumW[k] - kTerrainBelowRoad;
    const float s = SmoothStep(beyond[k] / kTerrainBlendDistance);
    const float h = near + (t.plain - near) * s;
    // Never over the road, never under the plain (which is already under the lowest road).
    t.heights[k] = std::max(t.plain, std::min(h, cap[k]));
  }
  return t;
}

}  // namespace gridline
