#pragma once

#include <memory>

#include "platform/geometry/mesh_data.hpp"
#include "platform/physics/collider.hpp"

namespace gridline {

// Triangle mesh for static level geometry (and kinematic bodies). A dynamic body ignores its
// mesh colliders: give it convex shapes instead. Copies share the mesh data and, within a
// world, its search tree.
class MeshCollider final : public Collider {
 public:
  explicit MeshCollider(std::shared_ptr<const MeshData> mesh = nullptr)
      : Collider(ColliderShape::Mesh), mesh_(std::move(mesh)) {}
  MeshCollider(const MeshCollider&) = default;
  std::unique_ptr<Component> Clone() const override;

  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const MeshData> mesh);

 private:
  std::shared_ptr<const MeshData> mesh_;
};

}  // namespace gridline
