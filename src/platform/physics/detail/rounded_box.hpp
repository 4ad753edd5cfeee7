#pragma once

// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace gridline::physics_detail {

// Where a segment first meets a box as Bullet's collision sees one: the core of half extents
// `core` grown by `radius` (the shape's margin), so flat on its faces and rounded along its
// edges and corners. The segment is origin + t * along, t in [0, limit), in the box's frame;
// `normal` is the outward normal where it meets. The segment must start outside.
class RoundedBox {
 public:
  RoundedBox() = default;
  RoundedBox(const btVector3& core, btScalar radius) : core_(core), radius_(radius) {}

  bool Contains(const btVector3& p) const {
    return (p - Clamped(p)).length2() <= radius_ * radius_;
  }

  bool Cast(const btVector3& origin, const btVector3& along, btScalar limit, btScalar& t,
            btVector3& normal) const {
    // The box's outer faces first: a segment that misses them misses the box.
    btScalar leave = limit;
    int face;
    const btScalar enter =
        BoxEntry(origin, along, core_ + btVector3(radius_, radius_, radius_), leave, face);
    if (!(enter < limit)) return false;
    // Met on the flat of a face: within the core on the other two axes.
    const btVector3 at = origin + along * enter;
    if (face >= 0 && (radius_ <= 0 || (InCore(at, (face + 1) % 3) && InCore(at, (face + 2) % 3)))) {
      t = enter;
      normal = btVector3(0, 0, 0);
      normal[face] = along[face] < 0 ? 1 : -1;
      return true;
    }
    // Near an edge or a corner: the first of the pieces the rounded box is made of (the three
    // slabs, twelve edge cylinders and eight corner spheres) that the segment meets. Measured
    // from where it meets the outer faces, close to those pieces, so that no large distances
    // cancel; a piece that point is already in is met right there.
    btScalar best = leave - enter;
    bool found = false;
    const auto take = [&](btScalar s) {
      if (s <= best) best = s, found = true;
    };
    for (int a = 0; a < 3; ++a)
      take(SlabEntry(at, along, a));
    for (int corner = 0; corner < 8; ++corner) {
      const btVector3 c(corner & 1 ? core_.x() : -core_.x(), corner & 2 ? core_.y() : -core_.y(),
                        corner & 4 ? core_.z() : -core_.z());
      take(SphereEntry(at - c, along));
      for (int a = 0; a < 3; ++a) {
        // Each edge once: from the corner at the low end of its axis.
        if (corner >> a & 1) continue;
        take(CylinderEntry(at - c, along, a));
      }
    }
    if (!found || !(enter + best < limit)) return false;
    t = enter + best;
    const btVector3 hit = at + along * best;
    normal = hit - Clamped(hit);
    if (normal.length2() <= btScalar(1e-12) * radius_ * radius_) {
      const int k = face >= 0 ? face : 0;
      normal = btVector3(0, 0, 0);
      normal[k] = along[k] < 0 ? 1 : -1;
    }
    normal.normalize();
    return true;
  }

 private:
  btVector3 Clamped(const btVector3& p) const {
    return btVector3(std::clamp(p.x(), -core_.x(), core_.x()),
                     std::clamp(p.y(), -core_.y(), core_.y()),
                     std::clamp(p.z(), -core_.z(), core_.z()));
  }
  bool InCore(const btVector3& p, int axis) const { return std::fabs(p[axis]) <= core_[axis]; }

  static constexpr btScalar kNone = BT_LARGE_FLOAT;

  // Where the segment enters the box of half extents `half` round the origin, no later than
  // `leave` (which it lowers to where the segment leaves), kNone if it misses; `face` is the
  // axis it enters across, -1 when it starts inside.
  static btScalar BoxEntry(const btVector3& origin, const btVector3& along, const btVector3& half,
                           btScalar& leave, int& face) {
    btScalar enter = 0;
    face = -1;
    for (int a = 0; a < 3; ++a) {
      if (along[a] == 0) {
        if (std::fabs(origin[a]) > half[a]) return kNone;
        continue;
      }
      btScalar t0 = (-half[a] - origin[a]) / along[a], t1 = (half[a] - origin[a]) / along[a];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) enter = t0, face = a;
      leave = std::min(leave, t1);
      if (!(enter <= leave)) return kNone;
    }
    return enter;
  }

  // The core grown by the radius along `axis` alone.
  btScalar SlabEntry(const btVector3& origin, const btVector3& along, int axis) const {
    btVector3 half = core_;
    half[axis] += radius_;
    btScalar leave = kNone;
    int face;
    return BoxEntry(origin, along, half, leave, face);
  }

  // The first t >= 0 with |p + t d| <= r over the components `mask` keeps.
  btScalar Entry(const btVector3& p, const btVector3& d, const btVector3& mask) const {
    const btVector3 pm = p * mask, dm = d * mask;
    const btScalar a = dm.length2(), b = pm.dot(dm), c = pm.length2() - radius_ * radius_;
    if (c <= 0) return 0;
    if (a <= 0) return kNone;
    const btScalar disc = b * b - a * c;
    if (disc < 0) return kNone;
    const btScalar t = (-b - std::sqrt(disc)) / a;
    return t >= 0 ? t : kNone;
  }

  // The sphere round a corner; `p` is the origin from that corner.
  btScalar SphereEntry(const btVector3& p, const btVector3& d) const {
    return Entry(p, d, btVector3(1, 1, 1));
  }

  // The cylinder round the edge along `axis` from the corner `p` is measured from, as long as
  // the core along that axis.
  btScalar CylinderEntry(const btVector3& p, const btVector3& d, int axis) const {
    btVector3 mask(1, 1, 1);
    mask[axis] = 0;
    const btScalar t = Entry(p, d, mask);
    if (t == kNone) return kNone;
    const btScalar along = p[axis] + d[axis] * t;
    return along >= 0 && along <= 2 * core_[axis] ? t : kNone;
  }

  btVector3 core_{0, 0, 0};
  btScalar radius_ = 0;
};

}  // namespace gridline::physics_detail
