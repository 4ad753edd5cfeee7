#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/vec3.hpp"

namespace gridline {

// Triangle mesh for colliders and renderers: three indices per triangle into `vertices`
// (m, local).
// Held through std::shared_ptr<const MeshData> so copies share one mesh.
struct MeshData {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;

  std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace gridline
