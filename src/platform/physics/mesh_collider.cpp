/*
 * Clones the collider and swaps its shared mesh.
 */
#include "platform/physics/mesh_collider.hpp"

namespace gridline {

std::unique_ptr<Component> MeshCollider::Clone() const {
  return std::make_unique<MeshCollider>(*this);
}

void MeshCollider::SetMesh(std::shared_ptr<const MeshData> mesh) {
  // Compares pointers, so an equal copy still triggers ShapeChanged().
  if (mesh == mesh_) return;
  mesh_ = std::move(mesh);
  ShapeChanged();
}

}  // namespace gridline
