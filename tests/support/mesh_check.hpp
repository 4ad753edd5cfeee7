#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/geometry/mesh_data.hpp"

namespace gridline::testing {

// The triangles of one connected piece of a mesh (first index of each triangle).
using MeshPart = std::vector<std::size_t>;

// A mesh's pieces: triangles joined through shared vertex indices.
inline std::vector<MeshPart> MeshParts(const MeshData& m) {
  std::vector<std::size_t> root(m.vertices.size());
  std::iota(root.begin(), root.end(), std::size_t{0});
  const auto find = [&](std::size_t v) {
    while (root[v] != v)
      v = root[v] = root[root[v]];
    return v;
  };
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    root[find(m.indices[t + 1])] = find(m.indices[t]);
    root[find(m.indices[t + 2])] = find(m.indices[t]);
  }
  std::map<std::size_t, MeshPart> parts;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
    parts[find(m.indices[t])].push_back(t);
  std::vector<MeshPart> out;
  for (auto& [root_, part] : parts)
    out.push_back(std::move(part));
  return out;
}

// Empty when every edge of the part is met once each way (a closed, consistently wound
// surface); else the first edge that is not.
inline std::string OpenEdge(const MeshData& m, const MeshPart& part) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
  for (const std::size_t t : part) {
    for (int k = 0; k < 3; ++k)
      ++edges[{m.indices[t + k], m.indices[t + (k + 1) % 3]}];
  }
  for (const auto& [e, count] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (count != 1 || back == edges.end() || back->second != 1)
      return std::to_string(e.first) + "->" + std::to_string(e.second);
  }
  return {};
}

// Positive when the faces' normals, normalize(cross(b - a, c - a)), point out of the part.
inline double SignedVolume(const MeshData& m, const MeshPart& part) {
  double v = 0;
  for (const std::size_t t : part) {
    const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
               c = m.vertices[m.indices[t + 2]];
    v += Dot(a, Cross(b, c));
  }
  return v / 6;
}

// The smallest triangle area in the mesh (m², local): a zero gives the renderer no normal.
inline float SmallestTriangleArea(const MeshData& m) {
  float smallest = INFINITY;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
               c = m.vertices[m.indices[t + 2]];
    smallest = std::min(smallest, 0.5f * Magnitude(Cross(b - a, c - a)));
  }
  return smallest;
}

// Fails the test unless every piece of `m` is closed and wound outward.
inline void ExpectClosedSolids(const MeshData& m, const std::string& what) {
  ASSERT_FALSE(m.indices.empty()) << what;
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  for (const std::uint32_t i : m.indices)
    ASSERT_LT(i, m.vertices.size()) << what;
  const std::vector<MeshPart> parts = MeshParts(m);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    EXPECT_EQ(OpenEdge(m, parts[p]), "") << what << " part " << p << " is open there";
    EXPECT_GT(SignedVolume(m, parts[p]), 0) << what << " part " << p << " is wound inward";
  }
  EXPECT_GT(SmallestTriangleArea(m), 1e-7f) << what << " has a degenerate triangle";
}

}  // namespace gridline::testing
