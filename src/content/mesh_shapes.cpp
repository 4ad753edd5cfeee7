/*
 * Builds a unit box and a unit pyramid, each on its first call, and hands every caller the same
 * read-only mesh through a shared pointer.
 */
#include "content/mesh_shapes.hpp"

namespace gridline {

std::shared_ptr<const MeshData> UnitBoxMesh() {
  static const std::shared_ptr<const MeshData> mesh = [] {
    auto m = std::make_shared<MeshData>();
    // Corners 0 to 3 go round the bottom; corner i + 4 lies directly above corner i.
    m->vertices = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f},
                   {-0.5f, 1, -0.5f}, {0.5f, 1, -0.5f}, {0.5f, 1, 0.5f}, {-0.5f, 1, 0.5f}};
    // Outward faces: bottom, top, front (-z), right (+x), back (+z), left (-x).
    m->indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 4, 5, 0, 5, 1,
                  1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3, 3, 7, 4, 3, 4, 0};
    return m;
  }();
  return mesh;
}

std::shared_ptr<const MeshData> UnitPyramidMesh() {
  static const std::shared_ptr<const MeshData> mesh = [] {
    auto m = std::make_shared<MeshData>();
    m->vertices = {
        {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0}};
    // Two triangles for the base, then one per side, each meeting the apex, vertex 4.
    m->indices = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0};
    return m;
  }();
  return mesh;
}

}  // namespace gridline
