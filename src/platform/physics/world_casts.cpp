#include <algorithm>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/collider.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/part_of.hpp"
#include "platform/physics/detail/segment_box.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"

namespace gridline::physics_detail {
namespace {

// Closest hit among colliders that pass the layer and trigger tests and are not part of
// `ignore` (a wheel's ray starts inside its own car). Layers are read now, per collider, so
// parts of one body on different layers are told apart.
class CastCallback final : public btCollisionWorld::RayResultCallback {
 public:
  CastCallback(std::uint32_t layerMask, bool hitTriggers, const RigidBody* ignore)
      : layerMask_(layerMask), hitTriggers_(hitTriggers), ignore_(ignore) {
    // The GJK ray test, which the wheels were tuned with. Neither of Bullet's convex ray
    // tests is reliable against a box kilometres wide: make large grounds meshes.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!hitTriggers_ &&
        (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
      return false;
    }
    const auto* e = static_cast<const Entry*>(object->getUserPointer());
    if (e->kind == Entry::Kind::Body) {
      // A body's parts are tested one by one as they are hit.
      return static_cast<const BodyState*>(e)->owner != ignore_;
    }
    const auto* s = static_cast<const ColliderState*>(e);
    if (ignore_ && s->body && s->body->owner == ignore_) return false;
    return Accepts(*s);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    const auto* e = static_cast<const Entry*>(r.m_collisionObject->getUserPointer());
    const int part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderState* s = PartOf(e, part, index);
    if (!s || !Accepts(*s)) return m_closestHitFraction;  // keep looking
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    hit_ = s;
    normal_ = normalInWorldSpace
                  ? r.m_hitNormalLocal
                  : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  // The closest hit of the cast from `from` to `to`, if any.
  bool Result(Vec3 from, Vec3 to, RaycastHit& hit) const {
    if (!hit_) return false;
    const float f = m_closestHitFraction;
    hit.point = Lerp(from, to, f);
    hit.normal = Normalized(FromBt(normal_));
    hit.distance = f * Distance(from, to);
    hit.collider = hit_->owner;
    return true;
  }

 private:
  bool Accepts(const ColliderState& s) const {
    const int layer = s.owner->object().layer();
    return layer != kIgnoreRaycastLayer && (layerMask_ & LayerBit(layer)) != 0;
  }

  std::uint32_t layerMask_;
  bool hitTriggers_;
  const RigidBody* ignore_;
  ColliderState* hit_ = nullptr;
  btVector3 normal_{0, 0, 0};
};

// Up to this many bodies, reading each one's bounds costs less than asking the broadphase's
// trees, which hold the level's statics too; past it (a big grid), the trees win.
constexpr std::size_t kScanBodiesUpTo = 16;

// Whether a body's bounds meet a segment, for bodies the cast callback would test. The broadphase
// offers the proxies whose tree leaves overlap the segment's box; a leaf holds its proxy's
// bounds, so no body whose bounds meet the segment is missed.
class BodyOnSegment final : public btBroadphaseAabbCallback {
 public:
  BodyOnSegment(const btVector3& from, const btVector3& along,
                btCollisionWorld::RayResultCallback& cb)
      : from_(from), along_(along), cb_(cb) {}

  bool process(const btBroadphaseProxy* proxy) override {
    if (met_) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* e = static_cast<const Entry*>(object->getUserPointer());
    if (e && e->kind == Entry::Kind::Body &&
        SegmentMeetsBox(from_, along_, proxy->m_aabbMin, proxy->m_aabbMax) &&
        cb_.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
      met_ = true;
    return !met_;
  }
  bool met() const { return met_; }

 private:
  btVector3 from_, along_;
  btCollisionWorld::RayResultCallback& cb_;
  bool met_ = false;
};

}  // namespace

bool WorldImpl::Cast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers,
                     const RigidBody* ignore) {
  if (from == to) return false;
  FlushDirty();
  const btVector3 a = ToBt(from), b = ToBt(to);
  if (!hitTriggers && surfaceCasts_) {
    CastCallback fast(layerMask, false, ignore);
    if (CastOnSurfaces(a, b, fast)) return fast.Result(from, to, hit);
  }
  CastCallback cb(layerMask, hitTriggers, ignore);
  dynamics_->rayTest(a, b, cb);
  return cb.Result(from, to, hit);
}

bool WorldImpl::CastOnSurfaces(const btVector3& from, const btVector3& to,
                               btCollisionWorld::RayResultCallback& cb) {
  if (surfacesBuiltFor_ != staticsVersion_) {
    surfaces_.Build(colliders_);
    surfacesBuiltFor_ = staticsVersion_;
  }
  // A body the cast may meet sends it Bullet's way, unless the cast looks past that body.
  BodyOnSegment body(from, to - from, cb);
  if (bodies_.size() <= kScanBodiesUpTo) {
    for (const auto& owned : bodies_) {
      if (const btBroadphaseProxy* proxy = owned->body->getBroadphaseHandle();
          owned->inBullet && proxy && !body.process(proxy))
        return false;
    }
  } else {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    broadphase_->aabbTest(lo, hi, body);
    if (body.met()) return false;
  }
  return surfaces_.Cast(from, to, cb);
}

void WorldImpl::BodiesInBox(Vec3 lo, Vec3 hi, std::span<const RigidBody* const> among,
                            std::vector<const RigidBody*>& out) {
  out.clear();
  FlushDirty();
  // The broadphase finds the few bodies near the box; `among` then keeps its own order. What
  // the broadphase holds is in this world; what it does not hold, CastBodies would skip.
  struct Near final : btBroadphaseAabbCallback {
    Near(std::vector<const RigidBody*>& found, const btVector3& lo, const btVector3& hi)
        : found(found), lo(lo), hi(hi) {}
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto* e = static_cast<const Entry*>(object->getUserPointer());
      if (e && e->kind == Entry::Kind::Body &&
          TestAabbAgainstAabb2(lo, hi, proxy->m_aabbMin, proxy->m_aabbMax))
        found.push_back(static_cast<const BodyState*>(e)->owner);
      return true;
    }
    std::vector<const RigidBody*>& found;
    btVector3 lo, hi;
  };
  if (among.size() <= kScanBodiesUpTo) {
    Near near(out, ToBt(lo), ToBt(hi));
    for (const RigidBody* rb : among) {
      const BodyState* s = rb ? rb->state_ : nullptr;
      if (s && s->world == this && s->inBullet) {
        if (const btBroadphaseProxy* proxy = s->body->getBroadphaseHandle()) near.process(proxy);
      }
    }
    return;
  }
  nearBodies_.clear();
  Near near(nearBodies_, ToBt(lo), ToBt(hi));
  broadphase_->aabbTest(near.lo, near.hi, near);
  for (const RigidBody* rb : among) {
    if (std::find(nearBodies_.begin(), nearBodies_.end(), rb) != nearBodies_.end())
      out.push_back(rb);
  }
}

bool WorldImpl::CastBodies(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask,
                           std::span<const RigidBody* const> bodies) {
  if (from == to) return false;
  FlushDirty();
  CastCallback cb(layerMask, false, nullptr);
  btTransform a, b;
  a.setIdentity();
  b.setIdentity();
  a.setOrigin(ToBt(from));
  b.setOrigin(ToBt(to));
  const btVector3 origin = ToBt(from);
  const btVector3 along = ToBt(to - from);
  for (const RigidBody* rb : bodies) {
    const BodyState* s = rb ? rb->state_ : nullptr;
    if (!s || s->world != this || !s->inBullet) continue;
    const btRigidBody& body = *s->body;
    // Most probes pass nowhere near most bodies: their bounds say so cheaply.
    const btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (proxy && !SegmentMeetsBox(origin, along, proxy->m_aabbMin, proxy->m_aabbMax)) continue;
    btCollisionWorld::rayTestSingle(a, b, const_cast<btRigidBody*>(&body), body.getCollisionShape(),
                                    body.getWorldTransform(), cb);
  }
  return cb.Result(from, to, hit);
}

}  // namespace gridline::physics_detail
