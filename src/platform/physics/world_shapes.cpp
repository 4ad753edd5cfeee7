/*
 * Turns a collider's settings and a scale into a Bullet collision shape. BuildShape clears the old
 * result, branches on the collider's kind and leaves either a shape the collider owns or a pointer
 * to a shared triangle mesh. MeshFor hands the same Bullet shape to colliders with the same mesh
 * data while one of them still holds it. Callers must take the old shape out of Bullet before
 * rebuilding, since BuildShape frees it.
 */
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/convex_collider.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline::physics_detail {
namespace {

// Bullet's default skin; thin shapes get a thinner one so they keep their size.
constexpr float kDefaultMargin = 0.04f;
constexpr float kMinExtent = 1e-3f;  // m; degenerate sizes are clamped to this

static_assert(sizeof(Vec3) == 3 * sizeof(float), "mesh vertices are handed to Bullet as floats");

Vec3 Abs(Vec3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Bullet does not check indices, so a bad one would make it read past the vertex array. With 4
// vertices, 6 indices up to 3 pass; 7 indices, none at all, or an index of 4 fail.
bool ValidMesh(const MeshData& mesh) {
  if (mesh.indices.size() < 3 || mesh.indices.size() % 3 != 0) return false;
  const std::size_t n = mesh.vertices.size();
  return std::all_of(mesh.indices.begin(), mesh.indices.end(),
                     [n](std::uint32_t i) { return i < n; });
}

}  // namespace

bool WorldImpl::BuildShape(ColliderState& s, Vec3 scale) {
  // The owned shape goes before the mesh, because a scaled wrapper points into the shared mesh
  // shape.
  s.ownShape.reset();
  s.mesh.reset();
  s.shape = nullptr;
  // Stored even if no shape results, so callers that compare scales do not retry until the scale
  // changes.
  s.shapeScale = scale;
  s.offset = Vec3{};
  const Vec3 a = Abs(scale);
  const Collider& c = *s.owner;
  switch (c.shapeKind()) {
    case ColliderShape::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      Vec3 half = Scale(Abs(box.size()), a) * 0.5f;
      half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
              std::max(half.z, kMinExtent)};
      auto shape = std::make_unique<btBoxShape>(ToBt(half));
      // Size (2, 4, 0) at scale (1, -2, 1) gives half extents (1, 4, 0.001), and the margin drops
      // from 0.04 to 0.0005.
      shape->setMargin(std::min(kDefaultMargin, 0.5f * std::min({half.x, half.y, half.z})));
      s.offset = Scale(scale, box.center());
      s.ownShape = std::move(shape);
      break;
    }
    case ColliderShape::Sphere: {
      const auto& sphere = static_cast<const SphereCollider&>(c);
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, -2)
      // becomes 1.5.
      const float r = std::fabs(sphere.radius()) * std::max({a.x, a.y, a.z});
      s.ownShape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
      s.offset = Scale(scale, sphere.center());
      break;
    }
    case ColliderShape::Convex: {
      const auto& convex = static_cast<const ConvexCollider&>(c);
      if (convex.points().empty()) break;
      auto hull = std::make_unique<btConvexHullShape>();
      for (Vec3 p : convex.points())
        hull->addPoint(ToBt(Scale(scale, p)), false);
      hull->recalcLocalAabb();
      hull->optimizeConvexHull();
      s.ownShape = std::move(hull);
      break;
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      if (!mesh.mesh()) break;
      if (!ValidMesh(*mesh.mesh())) {
        scene_->engine().log().Error("MeshCollider on \"" + c.object().Path() +
                                     "\": mesh has no triangles or an index out of range");
        break;
      }
      s.mesh = MeshFor(mesh.mesh());
      if (scale == Vec3::One()) {
        s.shape = s.mesh->shape.get();
      } else {
        s.ownShape =
            std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->shape.get(), ToBt(scale));
      }
      break;
    }
  }
  if (s.ownShape) s.shape = s.ownShape.get();
  return s.shape != nullptr;
}

std::shared_ptr<MeshShape> WorldImpl::MeshFor(const std::shared_ptr<const MeshData>& data) {
  auto it = meshes_.find(data.get());
  if (it != meshes_.end()) {
    if (std::shared_ptr<MeshShape> live = it->second.lock()) return live;
  }
  // Drops dead entries, possibly the one just found, so the iterator must not be used after this.
  std::erase_if(meshes_, [](const auto& entry) { return entry.second.expired(); });

  auto m = std::make_shared<MeshShape>();
  m->data = data;
  // Bullet keeps these pointers instead of copying, so the vertex and index vectors must stay
  // alive and unresized as long as the shape.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
  part.m_numVertices = static_cast<int>(data->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
  part.m_vertexStride = sizeof(Vec3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  m->array = std::make_unique<btTriangleIndexVertexArray>();
  m->array->addIndexedMesh(part, PHY_INTEGER);
  m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
  meshes_[data.get()] = m;
  return m;
}

}  // namespace gridline::physics_detail
