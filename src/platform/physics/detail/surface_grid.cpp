#include "platform/physics/detail/surface_grid.hpp"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/physics/detail/segment_box.hpp"
#include "platform/physics/detail/world_impl.hpp"

namespace gridline::physics_detail {
namespace {

constexpr float kSmallestCell = 4;    // m: a wheel's ray stays within one or two cells
constexpr double kMostCells = 65536;  // cells grow past the smallest on large levels
constexpr float kInf = 1e30f;

// The closest of the hits reported to a cast's callback as Bullet's mesh ray test reports
// them. The meshes sit at the origin unscaled, so local and world space are one. A triangle met
// at the very distance of the closest hit so far is a tie: which of the two Bullet reports
// depends on the order its trees are walked in.
class TriangleFeed {
 public:
  explicit TriangleFeed(btCollisionWorld::RayResultCallback& cb) : cb_(cb) {}

  // How far along the segment a triangle must be met to count: once there is a hit, one step
  // further, so a triangle at the same distance is seen as a tie.
  btScalar limit() const {
    const btScalar closest = cb_.m_closestHitFraction;
    // The next float up; fractions are never negative.
    return hit ? std::bit_cast<btScalar>(std::bit_cast<std::uint32_t>(closest) + 1) : closest;
  }

  void Report(btCollisionObject* object, const btVector3& normal, btScalar fraction, int index) {
    if (hit && fraction == cb_.m_closestHitFraction) {
      tie = true;
      return;
    }
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = 0;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult result(object, &info, normal, fraction);
    if (cb_.addSingleResult(result, true) == fraction) {
      hit = true;
      tie = false;
    }
  }

  bool hit = false;  // the callback holds a hit from one of these triangles
  bool tie = false;  // another triangle met the ray at that hit's distance

 private:
  btCollisionWorld::RayResultCallback& cb_;
};

bool AtOriginUnscaled(const ColliderState& s) {
  return s.mesh && s.shape == s.mesh->shape.get() &&
         s.object->getWorldTransform() == btTransform::getIdentity();
}

}  // namespace

// Where the segment from `from` to `to` crosses a triangle, as the fraction along it, and the
// normal Bullet reports there: the ray-triangle test Bullet runs on each triangle its tree
// offers, step for step in the same float operations of its vector type, so that where Bullet
// finds a hit this finds the same bits. The segment must cross the triangle's plane, before
// `limit`, at a point inside all three edges give or take Bullet's tolerance (a ten-thousandth
// of the squared doubled area).
bool SurfaceGrid::Crosses(const Triangle& tri, const btVector3& from, const btVector3& to,
                          unsigned flags, btScalar limit, btScalar& fraction, btVector3& normal) {
  const btVector3& n = tri.normal;
  btScalar above = n.dot(from);
  above -= tri.plane;
  btScalar below = n.dot(to);
  below -= tri.plane;
  if (above * below >= btScalar(0)) return false;  // both ends on one side
  if ((flags & btTriangleRaycastCallback::kF_FilterBackfaces) && above <= btScalar(0)) return false;
  const btScalar t = above / (above - below);
  if (!(t < limit)) return false;
  btVector3 point;
  point.setInterpolate3(from, to, t);
  const btVector3 a = tri.v[0] - point, b = tri.v[1] - point;
  if (!(a.cross(b).dot(n) >= tri.tolerance)) return false;
  const btVector3 c = tri.v[2] - point;
  if (!(b.cross(c).dot(n) >= tri.tolerance)) return false;
  if (!(c.cross(a).dot(n) >= tri.tolerance)) return false;
  normal = n;
  normal.normalize();
  if (!(flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) && above <= btScalar(0))
    normal = -normal;
  fraction = t;
  return true;
}

// A point on the triangle's plane that Bullet's test takes is at most a ten-thousandth of the
// triangle's height outside an edge (give or take float rounding), and seen from above it is no
// further outside: looking down shortens every distance in the plane. So a margin of a
// centimetre plus two ten-thousandths of the longest edge (far more than that tolerance and the
// rounding of the footprint and of these sums) rejects only what Bullet rejects.
void SurfaceGrid::SetEdges(Triangle& tri) {
  constexpr double kSteep = 0.05;  // |normal.y| / |normal| below this: seen edge-on from above
  const btVector3 n = tri.normal;
  const double length = static_cast<double>(n.length());
  double x[3], z[3], longest = 0;
  for (int j = 0; j < 3; ++j) {
    x[j] = static_cast<double>(tri.v[j].x());
    z[j] = static_cast<double>(tri.v[j].z());
    longest = std::max(longest, static_cast<double>((tri.v[(j + 1) % 3] - tri.v[j]).length()));
  }
  // Twice the signed area seen from above: its sign says which side of each edge is inside.
  const double area = (x[1] - x[0]) * (z[2] - z[0]) - (z[1] - z[0]) * (x[2] - x[0]);
  const bool flat = length > 0 && std::fabs(static_cast<double>(n.y())) >= kSteep * length &&
                    std::fabs(area) > 1e-9;
  const double margin = 0.01 + 2e-4 * longest;
  const double side = area > 0 ? 1 : -1;
  for (int j = 0; j < 3; ++j) {
    const int k = (j + 1) % 3;
    const double dx = x[k] - x[j], dz = z[k] - z[j], d = std::hypot(dx, dz);
    if (!flat || !(d > 0)) {
      tri.edgeA[j] = tri.edgeB[j] = 0;
      tri.edgeC[j] = 1;
      continue;
    }
    const double a = -dz / d * side, b = dx / d * side;
    tri.edgeA[j] = static_cast<float>(a);
    tri.edgeB[j] = static_cast<float>(b);
    tri.edgeC[j] = static_cast<float>(-(a * x[j] + b * z[j]) + margin);
  }
}

bool SurfaceGrid::MayMeet(const Triangle& tri, const Footprint& f) {
  for (int j = 0; j < 3; ++j) {
    const float a = tri.edgeA[j], b = tri.edgeB[j];
    if (a * f.x + b * f.z + tri.edgeC[j] + std::fabs(a) * f.halfX + std::fabs(b) * f.halfZ < 0)
      return false;
  }
  return true;
}

void SurfaceGrid::Clear() {
  nx_ = nz_ = 0;
  triangleStart_.clear();
  triangleOf_.clear();
  boundsStart_.clear();
  boundsOf_.clear();
  triangles_.clear();
  bounds_.clear();
}

void SurfaceGrid::Build(std::span<const std::unique_ptr<ColliderState>> colliders) {
  std::vector<Surface> surfaces;
  std::vector<Bounds> others;
  for (const auto& owned : colliders) {
    const ColliderState& s = *owned;
    // Parts of bodies are the caller's to check; triggers send a cast Bullet's way.
    if (s.body || s.trigger || !s.object) continue;
    if (AtOriginUnscaled(s)) {
      surfaces.push_back({s.object.get(), s.mesh->data.get(), s.mesh->shape.get()});
    } else if (const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle()) {
      others.push_back({proxy->m_aabbMin, proxy->m_aabbMax});
    }
  }
  Build(surfaces, others);
}

void SurfaceGrid::Build(std::span<const Surface> surfaces, std::span<const Bounds> others) {
  Clear();
  bounds_.assign(others.begin(), others.end());
  float xLo = kInf, xHi = -kInf, zLo = kInf, zHi = -kInf;
  for (const Surface& s : surfaces) {
    const btQuantizedBvh* tree = s.shape->getOptimizedBvh();
    if (!tree) {
      btVector3 lo, hi;
      s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
      bounds_.push_back({lo, hi});
      continue;
    }
    const MeshData& mesh = *s.mesh;
    auto& nodes = const_cast<btQuantizedBvh*>(tree)->getQuantizedNodeArray();
    // The root's escape index is the number of nodes in use.
    const int used = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    const std::size_t first = triangles_.size();
    triangles_.resize(first + mesh.indices.size() / 3);
    for (int n = 0; n < used; ++n) {
      const btQuantizedBvhNode& node = nodes[n];
      if (!node.isLeafNode()) continue;
      const auto t = static_cast<std::size_t>(node.getTriangleIndex());
      if (node.getPartId() != 0 || 3 * t + 2 >= mesh.indices.size()) continue;
      Triangle& tri = triangles_[first + t];
      for (int j = 0; j < 3; ++j) {
        const Vec3& p = mesh.vertices[mesh.indices[3 * t + static_cast<std::size_t>(j)]];
        tri.v[j] = btVector3(p.x, p.y, p.z);
        tri.leafMin[j] = node.m_quantizedAabbMin[j];
        tri.leafMax[j] = node.m_quantizedAabbMax[j];
      }
      tri.normal = (tri.v[1] - tri.v[0]).cross(tri.v[2] - tri.v[0]);
      tri.plane = tri.v[0].dot(tri.normal);
      tri.tolerance = tri.normal.length2() * btScalar(-0.0001);
      SetEdges(tri);
      const btVector3 lo = tree->unQuantize(node.m_quantizedAabbMin);
      const btVector3 hi = tree->unQuantize(node.m_quantizedAabbMax);
      xLo = std::min(xLo, lo.x());
      xHi = std::max(xHi, hi.x());
      zLo = std::min(zLo, lo.z());
      zHi = std::max(zHi, hi.z());
      tri.object = s.object;
      tri.tree = tree;
      tri.index = static_cast<int>(t);
    }
    // A triangle the tree does not hold (none should be missing) is never tried.
    std::erase_if(triangles_, [](const Triangle& t) { return t.object == nullptr; });
  }
  if (triangles_.empty() || !(xHi >= xLo) || !(zHi >= zLo)) {
    Clear();
    return;
  }
  const double area = static_cast<double>(xHi - xLo + 1) * static_cast<double>(zHi - zLo + 1);
  cell_ = std::max(kSmallestCell, static_cast<float>(std::sqrt(area / kMostCells)));
  x0_ = xLo;
  z0_ = zLo;
  nx_ = static_cast<int>((xHi - xLo) / cell_) + 1;
  nz_ = static_cast<int>((zHi - zLo) / cell_) + 1;
  const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);

  // Two passes each: count per cell, then fill in place. Triangles come collider by collider,
  // so each cell's list is sorted by collider too.
  const auto bin = [&](auto&& boxOf, std::size_t count, std::vector<std::uint32_t>& start,
                       std::vector<std::uint32_t>& of) {
    start.assign(cells + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (std::size_t n = 0; n < count; ++n) {
        float bx0, bx1, bz0, bz1;
        boxOf(n, bx0, bx1, bz0, bz1);
        int i0, i1, k0, k1;
        if (!CellRange(bx0, bx1, bz0, bz1, i0, i1, k0, k1)) continue;
        for (int k = k0; k <= k1; ++k) {
          for (int i = i0; i <= i1; ++i) {
            const std::size_t c = static_cast<std::size_t>(k) * static_cast<std::size_t>(nx_) +
                                  static_cast<std::size_t>(i);
            if (pass == 0)
              ++start[c + 1];
            else
              of[start[c]++] = static_cast<std::uint32_t>(n);
          }
        }
      }
      if (pass == 0) {
        for (std::size_t c = 0; c < cells; ++c)
          start[c + 1] += start[c];
        of.resize(start[cells]);
      } else {
        // Filling moved each start to the next cell's; put them back.
        for (std::size_t c = cells; c > 0; --c)
          start[c] = start[c - 1];
        start[0] = 0;
      }
    }
  };
  bin(
      [&](std::size_t n, float& a, float& b, float& c, float& d) {
        const Triangle& t = triangles_[n];
        const btVector3 lo = t.tree->unQuantize(t.leafMin), hi = t.tree->unQuantize(t.leafMax);
        a = lo.x();
        b = hi.x();
        c = lo.z();
        d = hi.z();
      },
      triangles_.size(), triangleStart_, triangleOf_);
  bin(
      [&](std::size_t n, float& a, float& b, float& c, float& d) {
        a = bounds_[n].lo.x();
        b = bounds_[n].hi.x();
        c = bounds_[n].lo.z();
        d = bounds_[n].hi.z();
      },
      bounds_.size(), boundsStart_, boundsOf_);
}

bool SurfaceGrid::CellRange(float xLo, float xHi, float zLo, float zHi, int& i0, int& i1, int& k0,
                            int& k1) const {
  const float gx0 = (xLo - x0_) / cell_, gx1 = (xHi - x0_) / cell_;
  const float gz0 = (zLo - z0_) / cell_, gz1 = (zHi - z0_) / cell_;
  // Also false for NaN: no comparison holds.
  if (!(gx1 >= 0 && gz1 >= 0 && gx0 < static_cast<float>(nx_) && gz0 < static_cast<float>(nz_)))
    return false;
  i0 = std::max(0, static_cast<int>(gx0));
  k0 = std::max(0, static_cast<int>(gz0));
  i1 = std::min(nx_ - 1, static_cast<int>(gx1));
  k1 = std::min(nz_ - 1, static_cast<int>(gz1));
  return true;
}

bool SurfaceGrid::Cast(const btVector3& from, const btVector3& to,
                       btCollisionWorld::RayResultCallback& cb) const {
  if (nx_ == 0) return false;
  const float xLo = std::min(from.x(), to.x()), xHi = std::max(from.x(), to.x());
  const float zLo = std::min(from.z(), to.z()), zHi = std::max(from.z(), to.z());
  // Short casts only: a long one would visit many cells and test triangles many times over.
  if (!(xHi - xLo <= cell_ && zHi - zLo <= cell_)) return false;
  int i0, i1, k0, k1;
  if (!CellRange(xLo, xHi, zLo, zHi, i0, i1, k0, k1)) return false;
  // Off the grid's edge only the grid's own triangles would be tried: Bullet's way instead.
  if (xLo < x0_ || zLo < z0_ || xHi > x0_ + cell_ * static_cast<float>(nx_) ||
      zHi > z0_ + cell_ * static_cast<float>(nz_))
    return false;
  const btVector3 along = to - from;
  for (int k = k0; k <= k1; ++k) {
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(k * nx_ + i);
      for (std::uint32_t n = boundsStart_[c]; n < boundsStart_[c + 1]; ++n) {
        const Bounds& b = bounds_[boundsOf_[n]];
        if (SegmentMeetsBox(from, along, b.lo, b.hi)) return false;
      }
    }
  }
  // The ray as Bullet's tree walk sees it: its box quantized in the tree's terms, its
  // direction inverted for the slab test.
  btVector3 inverse = along;
  inverse.safeNormalize();
  const btScalar reach = inverse.dot(along);
  for (int j = 0; j < 3; ++j)
    inverse[j] = inverse[j] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / inverse[j];
  const unsigned sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
  btVector3 rayLo = from, rayHi = from;
  rayLo.setMin(to);
  rayHi.setMax(to);

  // Every triangle near the segment that Bullet's walk of its mesh's tree would offer and whose
  // collider the cast wants, each cell's in turn. Bullet offers a triangle whose leaf box the
  // ray's box meets and the ray passes through; the second test is left until the triangle is
  // hit, since it almost always passes and a triangle not hit reports nothing either way.
  const Footprint footprint{(xLo + xHi) / 2, (zLo + zHi) / 2, (xHi - xLo) / 2, (zHi - zLo) / 2};
  TriangleFeed feed(cb);
  const btCollisionObject* last = nullptr;
  bool wanted = false;
  unsigned short queryMin[3], queryMax[3];
  for (int k = k0; k <= k1; ++k) {
    for (int i = i0; i <= i1; ++i) {
      const std::size_t c = static_cast<std::size_t>(k * nx_ + i);
      for (std::uint32_t n = triangleStart_[c]; n < triangleStart_[c + 1]; ++n) {
        const Triangle& t = triangles_[triangleOf_[n]];
        if (t.object != last) {
          last = t.object;
          wanted = cb.needsCollision(t.object->getBroadphaseHandle());
          t.tree->quantizeWithClamp(queryMin, rayLo, 0);
          t.tree->quantizeWithClamp(queryMax, rayHi, 1);
        }
        if (!wanted ||
            !testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, t.leafMin, t.leafMax) ||
            !MayMeet(t, footprint))
          continue;
        btScalar fraction;
        btVector3 normal;
        if (!Crosses(t, from, to, cb.m_flags, feed.limit(), fraction, normal)) continue;
        const btVector3 bounds[2] = {t.tree->unQuantize(t.leafMin), t.tree->unQuantize(t.leafMax)};
        btScalar entry = 1;
        if (btRayAabb2(from, inverse, sign, bounds, entry, 0, reach))
          feed.Report(t.object, normal, fraction, t.index);
      }
    }
  }
  return !feed.tie;
}

}  // namespace gridline::physics_detail
