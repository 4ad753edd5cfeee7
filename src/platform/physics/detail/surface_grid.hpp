#pragma once

// Private to src/platform/physics: short casts answered from the level's static meshes without
// Bullet's broadphase and tree walks.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gridline {
struct MeshData;
}

namespace gridline::physics_detail {

struct ColliderState;

// Every triangle of the static mesh colliders that sit at the world's origin unscaled (the
// road, verges, walls and ground), binned into cells over x and z; for each cell, the bounds of
// the other static solids over it (props, posts, scaled or moved meshes). A cast that is short,
// inside the grid and meets none of those bounds is answered here from the cells' triangles,
// with the tests Bullet's ray test makes (each triangle's leaf box in its mesh's tree, then
// Bullet's own ray-triangle test), so its hit is the one Bullet's ray test finds. Triggers
// are left out: a cast that may hit them goes Bullet's way. So do casts that may hit a body:
// the caller checks those.
class SurfaceGrid {
 public:
  // A static mesh at the world's origin, unscaled, as its collision object.
  struct Surface {
    btCollisionObject* object;
    const MeshData* mesh;
    btBvhTriangleMeshShape* shape;
  };
  struct Bounds {
    btVector3 lo, hi;
  };

  void Build(std::span<const std::unique_ptr<ColliderState>> colliders);
  // The same for any Bullet world: its surfaces, and the bounds of every other static solid.
  void Build(std::span<const Surface> surfaces, std::span<const Bounds> others);
  void Clear();

  // Feeds `cb` every triangle near the segment that Bullet's ray test would try; false, with
  // `cb` untouched, when the segment is too long, leaves the grid or meets another static
  // solid's bounds.
  bool Cast(const btVector3& from, const btVector3& to,
            btCollisionWorld::RayResultCallback& cb) const;

  std::size_t triangleCount() const { return triangles_.size(); }

 private:
  struct Triangle {
    btVector3 v[3];
    // What Bullet's ray test works out for the triangle on every ray, worked out once.
    btVector3 normal;    // (v[1] - v[0]) x (v[2] - v[0]), not normalized
    btScalar plane;      // v[0] . normal
    btScalar tolerance;  // how far outside an edge a hit still counts, in its terms
    unsigned short leafMin[3], leafMax[3];  // its leaf's box in the mesh's tree, quantized
    // Its edges seen from above: a point over x and z may lie on the triangle only if
    // a * x + b * z + c >= 0 for each, with (a, b) of unit length and c holding a margin wider
    // than Bullet's edge tolerance. A steep triangle has a = b = 0 and c = 1, so nothing fails.
    float edgeA[3], edgeB[3], edgeC[3];
    btCollisionObject* object;
    const btQuantizedBvh* tree;
    int index;  // in its mesh, as Bullet numbers it
  };

  // A segment's extent over x and z: the centre and half sizes of its box there.
  struct Footprint {
    float x, z, halfX, halfZ;
  };
  // False when the footprint lies wholly outside one of the triangle's edges seen from above,
  // so that the segment cannot meet it; true says nothing.
  static bool MayMeet(const Triangle& tri, const Footprint& f);
  static void SetEdges(Triangle& tri);
  static bool Crosses(const Triangle& tri, const btVector3& from, const btVector3& to,
                      unsigned flags, btScalar limit, btScalar& fraction, btVector3& normal);
  // The cells a box over x and z covers; false when it leaves the grid.
  bool CellRange(float xLo, float xHi, float zLo, float zHi, int& i0, int& i1, int& k0,
                 int& k1) const;

  float x0_ = 0, z0_ = 0, cell_ = 1;
  int nx_ = 0, nz_ = 0;
  // Cell c = k * nx_ + i holds triangles_[triangleOf_[triangleStart_[c] ..
  // triangleStart_[c + 1])], sorted by object, and likewise the bounds.
  std::vector<std::uint32_t> triangleStart_, triangleOf_;
  std::vector<std::uint32_t> boundsStart_, boundsOf_;
  std::vector<Triangle> triangles_;
  std::vector<Bounds> bounds_;
};

}  // namespace gridline::physics_detail
