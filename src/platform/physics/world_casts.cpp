#include <algorithm>
#include <array>
#include <cmath>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/collider.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/part_of.hpp"
#include "platform/physics/detail/rounded_box.hpp"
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

// Up to this many bodies, reading all their bounds costs less than finding the few near.
constexpr std::size_t kScanBodiesUpTo = 16;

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
  const btVector3 along = to - from;
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  for (const BodyBounds& b : BodiesAlongX(lo, hi)) {
    if (SegmentMeetsBox(from, along, b.lo, b.hi) && cb.needsCollision(b.proxy)) return false;
  }
  return surfaces_.Cast(from, to, cb);
}

std::span<const WorldImpl::BodyBounds> WorldImpl::BodiesAlongX(const btVector3& lo,
                                                               const btVector3& hi) {
  if (bodyBoundsBuiltFor_ != bodyBoundsVersion_) {
    bodyBoundsBuiltFor_ = bodyBoundsVersion_;
    bodyBounds_.clear();
    widestBody_ = 0;
    unsorted_ = false;
    for (const auto& b : bodies_) {
      btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
      if (!proxy || !b->inBullet) continue;
      const float lo = proxy->m_aabbMin.x(), hi = proxy->m_aabbMax.x();
      bodyBounds_.push_back({proxy->m_aabbMin, proxy->m_aabbMax, proxy, b.get()});
      widestBody_ = std::max(widestBody_, hi - lo);
      // A body thrown to infinity or NaN has bounds that sort nowhere: then every body is near.
      unsorted_ = unsorted_ || !std::isfinite(lo) || !std::isfinite(hi - lo);
    }
    if (!unsorted_ && bodyBounds_.size() > kScanBodiesUpTo) {
      std::sort(bodyBounds_.begin(), bodyBounds_.end(),
                [](const BodyBounds& a, const BodyBounds& b) { return a.lo.x() < b.lo.x(); });
    }
  }
  if (unsorted_ || bodyBounds_.size() <= kScanBodiesUpTo) return bodyBounds_;
  // A body meeting the box starts along x at most its width before the box does (give or take
  // the rounding of the widths and of this sum, far less than the margin), and no later than
  // the box ends.
  const float reach = widestBody_ + 1e-4f + std::fabs(lo.x()) * 1e-6f;
  const auto first = std::lower_bound(bodyBounds_.begin(), bodyBounds_.end(), lo.x() - reach,
                                      [](const BodyBounds& b, float x) { return b.lo.x() < x; });
  const auto last = std::upper_bound(first, bodyBounds_.end(), hi.x(),
                                     [](float x, const BodyBounds& b) { return x < b.lo.x(); });
  return {first, last};
}

void WorldImpl::BodiesInBox(Vec3 lo, Vec3 hi, std::span<const RigidBody* const> among,
                            std::vector<const RigidBody*>& out) {
  out.clear();
  FlushDirty();
  // The bodies whose bounds meet the box are marked, then `among` keeps its own order. A body
  // not in this world's Bullet has no bounds here, as CastBodies would skip it.
  const btVector3 boxLo = ToBt(lo), boxHi = ToBt(hi);
  const std::uint64_t query = ++boxQueries_;
  std::size_t found = 0;
  for (const BodyBounds& b : BodiesAlongX(boxLo, boxHi)) {
    if (!TestAabbAgainstAabb2(boxLo, boxHi, b.lo, b.hi)) continue;
    b.state->inBox = query;
    ++found;
  }
  for (const RigidBody* rb : among) {
    if (out.size() == found) break;
    const BodyState* s = rb ? rb->state_ : nullptr;
    if (s && s->world == this && s->inBox == query) out.push_back(rb);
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
    if (!CastBoxes(*s, origin, along, cb)) {
      btCollisionWorld::rayTestSingle(a, b, const_cast<btRigidBody*>(&body),
                                      body.getCollisionShape(), body.getWorldTransform(), cb);
    }
  }
  return cb.Result(from, to, hit);
}

bool WorldImpl::CastBoxes(const BodyState& s, const btVector3& origin, const btVector3& along,
                          btCollisionWorld::RayResultCallback& cb) {
  const btRigidBody& body = *s.body;
  const btCollisionShape* shape = body.getCollisionShape();
  const btCompoundShape* compound = s.compound.get() == shape ? s.compound.get() : nullptr;
  const int parts = compound ? compound->getNumChildShapes() : 1;
  struct Part {
    RoundedBox box;
    btTransform at;
    btVector3 from, along;
  };
  constexpr int kMostParts = 8;
  if (parts > kMostParts) return false;
  std::array<Part, kMostParts> boxes;
  for (int i = 0; i < parts; ++i) {
    const btCollisionShape* part = compound ? compound->getChildShape(i) : shape;
    if (part->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const auto* box = static_cast<const btBoxShape*>(part);
    // Each box in its own frame, where it is a box round the origin.
    Part& p = boxes[static_cast<std::size_t>(i)];
    p.box = RoundedBox(box->getHalfExtentsWithoutMargin(), box->getMargin());
    p.at = compound ? body.getWorldTransform() * compound->getChildTransform(i)
                    : body.getWorldTransform();
    p.from = p.at.invXform(origin);
    p.along = p.at.getBasis().transpose() * along;
    // What Bullet's cast reports for a segment starting inside depends on its iterations, and
    // the AI was tuned with it: Bullet's way then.
    if (p.box.Contains(p.from)) return false;
  }
  // The hits go to the callback as Bullet's compound ray test reports them, naming the part.
  for (int i = 0; i < parts; ++i) {
    const Part& p = boxes[static_cast<std::size_t>(i)];
    btScalar t;
    btVector3 normal;
    if (!p.box.Cast(p.from, p.along, cb.m_closestHitFraction, t, normal)) continue;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = i;
    btCollisionWorld::LocalRayResult result(&body, compound ? &info : nullptr,
                                            p.at.getBasis() * normal, t);
    cb.addSingleResult(result, true);
  }
  return true;
}

}  // namespace gridline::physics_detail
