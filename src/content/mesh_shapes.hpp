#pragma once

#include <memory>

#include "platform/geometry/mesh_data.hpp"

namespace gridline {

// Shared unit shapes for props: each is 1 m across, standing on y = 0, centred on x and z.
// Objects scale them to size, so every prop of a kind draws the same mesh.
std::shared_ptr<const MeshData> UnitBoxMesh();
// A four-sided pyramid (tree tops, cones, roofs).
std::shared_ptr<const MeshData> UnitPyramidMesh();

}  // namespace gridline
