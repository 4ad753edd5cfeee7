#include "platform/physics/detail/world_impl.hpp"

#include <algorithm>
#include <cmath>

#include "platform/debug/assert.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/detail/broadphase.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/pose.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline::physics_detail {
namespace {

// Trigger pairs are processed whatever the activation state of the two objects, so a trigger
// notices a resting or kinematic body; every other pair follows Bullet's rules.
class Dispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if ((a->getCollisionFlags() | b->getCollisionFlags()) &
        btCollisionObject::CF_NO_CONTACT_RESPONSE) {
      return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

// The layer of a proxy's object: a body's own object for its solid parts, a collider's object
// for a static collider or a trigger.
int LayerOf(const btBroadphaseProxy* p) {
  const auto* e = static_cast<const Entry*>(
      static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
  if (!e) return 0;
  if (e->kind == Entry::Kind::Body)
    return static_cast<const BodyState*>(e)->owner->object().layer();
  return static_cast<const ColliderState*>(e)->owner->object().layer();
}

// Group/mask as Bullet does it, plus: the parts of one body (its shape and its triggers) never
// pair with each other, and layers told not to touch do not.
class PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const std::array<std::uint32_t, 32>& layers) : layers_(layers) {}

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const int f0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
    const int f1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
    if (f0 != 0 && f0 == f1) return false;
    return (layers_[static_cast<std::size_t>(LayerOf(p0))] >> LayerOf(p1) & 1u) != 0;
  }

 private:
  const std::array<std::uint32_t, 32>& layers_;
};

// Drops the overlapping pairs the filter no longer wants.
class DropFiltered final : public btOverlapCallback {
 public:
  explicit DropFiltered(const btOverlapFilterCallback& filter) : filter_(filter) {}
  bool processOverlap(btBroadphasePair& pair) override {
    return !filter_.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
  }

 private:
  const btOverlapFilterCallback& filter_;
};

template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, std::size_t index) {
  GRIDLINE_ASSERT(index < list.size(), "index past the list");
  if (index + 1 != list.size()) {
    list[index] = std::move(list.back());
    list[index]->index = index;
  }
  list.pop_back();
}

void Erase(std::vector<ColliderState*>& list, ColliderState* s) {
  auto it = std::find(list.begin(), list.end(), s);
  if (it != list.end()) list.erase(it);
}

// Colliders of `object`'s subtree, in hierarchy order.
void CollectColliders(Object& object, std::vector<Collider*>& out) {
  for (Collider* c : object.GetComponents<Collider>())
    out.push_back(c);
  for (std::size_t i = 0; i < object.childCount(); ++i)
    CollectColliders(object.child(i), out);
}

}  // namespace

WorldImpl::WorldImpl(Scene& scene, PhysicsWorld& owner) : scene_(&scene), owner_(&owner) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<Dispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  SetUpBroadphase(*broadphase_);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                        solver_.get(), config_.get());
  dynamics_->setGravity(ToBt(gravity_));
  // Bounds are refreshed each step only for what is awake; static colliders sleep for good and
  // have theirs refreshed when they move (SyncCollider).
  dynamics_->setForceUpdateAllAabbs(false);
  pairFilter_ = std::make_unique<PairFilter>(layerCollides_);
  dynamics_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
}

void WorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  GRIDLINE_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layers are 0 to 31");
  const auto set = [ignore](std::uint32_t& row, int bit) {
    row = ignore ? row & ~(1u << bit) : row | (1u << bit);
  };
  set(layerCollides_[static_cast<std::size_t>(a)], b);
  set(layerCollides_[static_cast<std::size_t>(b)], a);
  if (!ignore) return;
  DropFiltered drop(*pairFilter_);
  dynamics_->getPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
}

WorldImpl::~WorldImpl() {
  // The scene's own objects are gone by now; what is left belongs to objects that moved to
  // another scene (kept alive), and follows them into that scene's world.
  MigrateForeign();
  while (!bodies_.empty())
    RemoveBody(*bodies_.back());
  while (!colliders_.empty())
    RemoveCollider(*colliders_.back(), false);
  dynamics_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
}

WorldImpl& WorldImpl::Of(Scene& scene) {
  return *scene.physics().impl_;
}

// ---------------------------------------------------------------------------------------------
// Component hooks

void WorldImpl::ColliderEnabled(Collider& c) {
  c.wantsWorld_ = true;
  if (!c.state_) Rehome(c, 0);
}

void WorldImpl::ColliderDisabled(Collider& c) {
  c.wantsWorld_ = false;
  if (c.state_) c.state_->world->RemoveCollider(*c.state_, true);
}

void WorldImpl::ColliderChanged(Collider& c) {
  if (!c.state_) return;
  // Out and back in, keeping its id so trigger overlaps in progress do not fire again.
  const std::uint64_t id = c.state_->id;
  c.state_->world->RemoveCollider(*c.state_, true);
  Rehome(c, id);
}

void WorldImpl::BodyEnabled(RigidBody& rb) {
  rb.wantsWorld_ = true;
  if (!rb.state_) Of(rb.object().scene()).AddBody(rb);
}

void WorldImpl::BodyDisabled(RigidBody& rb) {
  rb.wantsWorld_ = false;
  if (rb.state_) rb.state_->world->RemoveBody(*rb.state_);
}

void WorldImpl::BodyDestroyed(RigidBody& rb) {
  // The body is marked as being destroyed, so its colliders now find the next body up, or
  // become static.
  std::vector<Collider*> colliders;
  CollectColliders(rb.object(), colliders);
  for (Collider* c : colliders) {
    if (c->wantsWorld_ && !c->state_) Rehome(*c, 0);
  }
}

void WorldImpl::MaterialChanged(Collider& c) {
  ColliderState* s = c.state_;
  if (!s) return;
  const PhysicsMaterial& m = c.material();
  if (s->object) {
    s->object->setFriction(m.dynamicFriction);
    s->object->setRestitution(m.bounciness);
  }
  if (s->body && !s->body->children.empty() && s->body->children[0] == s) {
    s->body->body->setFriction(m.dynamicFriction);
    s->body->body->setRestitution(m.bounciness);
  }
}

void WorldImpl::BodySettingsChanged(RigidBody& rb, bool rebuild) {
  BodyState* b = rb.state_;
  if (!b) return;
  if (rebuild || b->kinematic != rb.kinematic_) {
    if (rb.kinematic_ != b->kinematic) {
      // Switching modes starts from rest: a kinematic body's velocity is only what its last
      // move implied.
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
      if (rb.kinematic_) {
        // Where the body is now is where its transform says it is.
        b->world->SyncBody(*b);
      }
    }
    b->world->RebuildBody(*b);
    return;
  }
  b->world->SetupBodyMass(*b);
}

// ---------------------------------------------------------------------------------------------
// Membership

RigidBody* WorldImpl::FindBodyFor(Object& object) {
  for (Object* o = &object; o; o = o->parent()) {
    if (RigidBody* rb = o->GetComponent<RigidBody>()) return rb;
  }
  return nullptr;
}

void WorldImpl::Rehome(Collider& c, std::uint64_t keepId) {
  if (RigidBody* rb = FindBodyFor(c.object())) {
    // A body out of the world keeps its colliders out too; they join when it does.
    if (rb->state_) rb->state_->world->AttachToBody(c, *rb->state_, keepId);
    return;
  }
  Of(c.object().scene()).AddStatic(c, keepId);
}

ColliderState& WorldImpl::NewColliderState(Collider& c, std::uint64_t id) {
  auto owned = std::make_unique<ColliderState>();
  ColliderState& s = *owned;
  s.owner = &c;
  s.world = this;
  s.trigger = c.isTrigger();
  s.id = id != 0 && id < nextColliderId_ ? id : nextColliderId_++;
  s.index = colliders_.size();
  colliders_.push_back(std::move(owned));
  c.state_ = &s;
  return s;
}

void WorldImpl::AddStatic(Collider& c, std::uint64_t id) {
  ColliderState& s = NewColliderState(c, id);
  s.pose = WorldPoseOf(c.object());
  BuildShape(s, s.pose.scale);
  if (s.shape) AddObject(s);
}

void WorldImpl::AttachToBody(Collider& c, BodyState& b, std::uint64_t id) {
  ColliderState& s = NewColliderState(c, id);
  s.body = &b;
  if (s.trigger) {
    s.pose = WorldPoseOf(c.object());
    BuildShape(s, s.pose.scale);
    if (s.shape) AddObject(s);
    b.triggers.push_back(&s);
    return;
  }
  s.pose = RelativePose(c.object(), b.owner->object(), b.pose.scale);
  BuildShape(s, s.pose.scale);
  if (c.shapeKind() == ColliderShape::Mesh && !b.owner->isKinematic() && !s.meshWarned) {
    s.meshWarned = true;
    scene_->engine().log().Warning("MeshCollider on \"" + c.object().Path() +
                                   "\" ignored: a dynamic body needs convex colliders");
  }
  b.solids.push_back(&s);
  b.shapeDirty = true;
  anyBodyDirty_ = true;
}

void WorldImpl::AddObject(ColliderState& s) {
  const Collider& c = *s.owner;
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(s.shape);
  object->setUserPointer(static_cast<Entry*>(&s));
  object->setUserIndex(s.body ? s.body->filterId : 0);
  int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  flags |= s.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  object->setFriction(c.material().dynamicFriction);
  object->setRestitution(c.material().bounciness);
  object->setWorldTransform(ColliderWorldTransform(s.pose, s.offset));
  object->setInterpolationWorldTransform(object->getWorldTransform());
  int group, mask;
  if (s.trigger) {
    group = s.body ? kGroupBodyTrigger : kGroupStaticTrigger;
    mask = s.body ? kMaskBodyTrigger : kMaskStaticTrigger;
  } else {
    group = kGroupStatic;
    mask = kMaskStatic;
  }
  dynamics_->addCollisionObject(object.get(), group, mask);
  object->forceActivationState(s.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.object = std::move(object);
  StaticsChanged(s);
}

void WorldImpl::RemoveCollider(ColliderState& s, bool rebuild) {
  s.owner->state_ = nullptr;
  if (s.object) {
    dynamics_->removeCollisionObject(s.object.get());
    StaticsChanged(s);
  }
  if (BodyState* b = s.body) {
    if (s.trigger) {
      Erase(b->triggers, &s);
    } else {
      Erase(b->solids, &s);
      // The body's shape may still point at this collider's shape: rebuild before it goes.
      const bool inShape =
          std::find(b->children.begin(), b->children.end(), &s) != b->children.end();
      if (inShape) {
        if (rebuild) {
          RebuildBody(*b);
        } else {
          DetachShape(*b);
        }
      } else if (rebuild) {
        b->shapeDirty = true;
        anyBodyDirty_ = true;
      }
    }
  }
  SwapRemove(colliders_, s.index);
}

void WorldImpl::AddBody(RigidBody& rb) {
  auto owned = std::make_unique<BodyState>();
  BodyState& b = *owned;
  b.owner = &rb;
  b.world = this;
  b.index = bodies_.size();
  b.filterId = nextFilterId_;
  nextFilterId_ = nextFilterId_ == 0x7FFFFFFF ? 1 : nextFilterId_ + 1;
  b.pose = WorldPoseOf(rb.object());
  b.kinematic = rb.kinematic_;
  b.empty = std::make_unique<btEmptyShape>();

  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass_, 1e-6f), nullptr, b.empty.get(),
                                                btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(static_cast<Entry*>(&b));
  b.body->setUserIndex(b.filterId);
  // Gravity is set per body (useGravity), so re-adding a body must not reset it.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  const btTransform t = ToBt(b.pose.position + b.pose.rotation * rb.centerOfMass_, b.pose.rotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  if (!rb.kinematic_) {
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  }
  rb.state_ = &b;
  bodies_.push_back(std::move(owned));

  std::vector<Collider*> colliders;
  CollectColliders(rb.object(), colliders);
  for (Collider* c : colliders) {
    if (!c->wantsWorld_ || FindBodyFor(c->object()) != &rb) continue;
    // Possibly static until now, or part of a body further up.
    if (c->state_) c->state_->world->RemoveCollider(*c->state_, true);
    AttachToBody(*c, b, 0);
  }
  RebuildBody(b);
}

void WorldImpl::RemoveBody(BodyState& b) {
  RigidBody& rb = *b.owner;
  if (!b.kinematic) {
    rb.velocity_ = FromBt(b.body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b.body->getAngularVelocity());
  }
  if (b.inBullet) {
    dynamics_->removeRigidBody(b.body.get());
    BodyBoundsMoved();
  }
  b.inBullet = false;
  b.body->setCollisionShape(b.empty.get());
  b.compound.reset();
  b.children.clear();
  // Its colliders wait for the body to come back (or for OnDestroy to send them elsewhere).
  while (!b.triggers.empty())
    RemoveCollider(*b.triggers.back(), false);
  while (!b.solids.empty())
    RemoveCollider(*b.solids.back(), false);
  rb.state_ = nullptr;
  SwapRemove(bodies_, b.index);
}

void WorldImpl::MigrateForeign() {
  migrateBodies_.clear();
  migrateColliders_.clear();
  for (const auto& b : bodies_) {
    if (&b->owner->object().scene() != scene_) migrateBodies_.push_back(b->owner);
  }
  for (const auto& s : colliders_) {
    if (!s->body && &s->owner->object().scene() != scene_) migrateColliders_.push_back(s->owner);
  }
  if (migrateBodies_.empty() && migrateColliders_.empty()) return;
  for (RigidBody* rb : migrateBodies_)
    RemoveBody(*rb->state_);
  for (Collider* c : migrateColliders_)
    RemoveCollider(*c->state_, false);
  for (RigidBody* rb : migrateBodies_)
    Of(rb->object().scene()).AddBody(*rb);
  for (Collider* c : migrateColliders_) {
    if (!c->state_) Rehome(*c, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Body set-up

void WorldImpl::RebuildBody(BodyState& b) {
  RigidBody& rb = *b.owner;
  if (b.inBullet) {
    dynamics_->removeRigidBody(b.body.get());
    BodyBoundsMoved();
    b.inBullet = false;
  }
  // The old compound stays alive until the body points at the new shape.
  std::unique_ptr<btCompoundShape> old = std::move(b.compound);
  b.children.clear();
  for (ColliderState* s : b.solids) {
    if (!s->shape) continue;
    if (s->owner->shapeKind() == ColliderShape::Mesh && !rb.kinematic_) continue;
    b.children.push_back(s);
  }
  const Vec3 com = rb.centerOfMass_;
  btCollisionShape* shape = b.empty.get();
  if (b.children.size() == 1 && com == Vec3{} &&
      b.children[0]->pose.position + b.children[0]->pose.rotation * b.children[0]->offset ==
          Vec3{} &&
      b.children[0]->pose.rotation == Quat{}) {
    shape = b.children[0]->shape;
  } else if (!b.children.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (ColliderState* s : b.children) {
      const Vec3 at = s->pose.position + s->pose.rotation * s->offset - com;
      b.compound->addChildShape(ToBt(at, s->pose.rotation), s->shape);
    }
    shape = b.compound.get();
  }
  b.body->setCollisionShape(shape);
  if (!b.children.empty()) {
    const PhysicsMaterial& m = b.children[0]->owner->material();
    b.body->setFriction(m.dynamicFriction);
    b.body->setRestitution(m.bounciness);
  }
  // The centre of mass may have moved under the object.
  const btTransform t = ToBt(b.pose.position + b.pose.rotation * com, b.pose.rotation);
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.shapeDirty = false;
  SetupBodyMass(b);
  ReaddBody(b);
  old.reset();
}

void WorldImpl::DetachShape(BodyState& b) {
  if (b.inBullet) {
    dynamics_->removeRigidBody(b.body.get());
    BodyBoundsMoved();
    b.inBullet = false;
  }
  b.body->setCollisionShape(b.empty.get());
  b.compound.reset();
  b.children.clear();
  b.shapeDirty = true;
  anyBodyDirty_ = true;
}

void WorldImpl::FlushDirty() {
  if (!anyBodyDirty_) return;
  anyBodyDirty_ = false;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    if (bodies_[i]->shapeDirty) RebuildBody(*bodies_[i]);
  }
}

void WorldImpl::SetupBodyMass(BodyState& b) {
  RigidBody& rb = *b.owner;
  btRigidBody& body = *b.body;
  if (rb.kinematic_) {
    body.setMassProps(0, btVector3(0, 0, 0));
    // Zero mass marks a Bullet body static; ours moves, so it is kinematic only.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const float mass = std::max(rb.mass_, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (b.children.empty()) {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of half a metre
    } else {
      body.getCollisionShape()->calculateLocalInertia(mass, inertia);
    }
    body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                        btCollisionObject::CF_STATIC_OBJECT));
    body.setMassProps(mass, inertia);
  }
  body.updateInertiaTensor();
  b.kinematic = rb.kinematic_;
  ApplyGravity(b);
  ApplyFactors(b);
  ApplyDamping(b);
  ApplyCcd(b);
  ApplyActivation(b);
}

void WorldImpl::ReaddBody(BodyState& b) {
  const int group = b.kinematic ? kGroupKinematic : kGroupDynamic;
  int mask = b.kinematic ? kMaskKinematic : kMaskDynamic;
  if (b.children.empty()) mask = 0;
  dynamics_->addRigidBody(b.body.get(), group, mask);
  BodyBoundsMoved();
  b.inBullet = true;
  ApplyActivation(b);
}

void WorldImpl::ApplyGravity(BodyState& b) {
  const RigidBody& rb = *b.owner;
  b.body->setGravity(rb.useGravity_ ? ToBt(b.world->gravity_) : btVector3(0, 0, 0));
}

void WorldImpl::ApplyFactors(BodyState& b) {
  const RigidBody& rb = *b.owner;
  const btVector3 angular = rb.freezeRotation_ ? btVector3(0, 0, 0) : ToBt(rb.angularFactor_);
  const btVector3 linear = ToBt(rb.linearFactor_);
  b.body->setLinearFactor(linear);
  b.body->setAngularFactor(angular);
  // A factor only scales what changes the velocity; a locked axis must also stop now. Partial
  // factors leave the current velocity alone.
  b.body->setAngularVelocity(b.body->getAngularVelocity() * UnlockedAxes(angular));
  b.body->setLinearVelocity(b.body->getLinearVelocity() * UnlockedAxes(linear));
}

void WorldImpl::ApplyDamping(BodyState& b) {
  const RigidBody& rb = *b.owner;
  // Bullet scales velocity by (1 - damping)^dt; exp(-drag) makes that exp(-drag * dt).
  auto toDamping = [](float drag) {
    return std::clamp(1.0f - std::exp(-std::max(drag, 0.0f)), 0.0f, 1.0f);
  };
  b.body->setDamping(toDamping(rb.drag_), toDamping(rb.angularDrag_));
}

void WorldImpl::ApplyCcd(BodyState& b) {
  const RigidBody& rb = *b.owner;
  if (!rb.continuousCollision_ || rb.kinematic_ || b.children.empty()) {
    b.body->setCcdMotionThreshold(0);
    b.body->setCcdSweptSphereRadius(0);
    return;
  }
  btVector3 lo, hi;
  btTransform identity;
  identity.setIdentity();
  b.body->getCollisionShape()->getAabb(identity, lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
  // Sweep only when a step moves the body by more than half its thinnest side.
  b.body->setCcdMotionThreshold(thinnest * 0.5f);
  b.body->setCcdSweptSphereRadius(thinnest * 0.9f);
}

void WorldImpl::ApplyActivation(BodyState& b) {
  const RigidBody& rb = *b.owner;
  btRigidBody& body = *b.body;
  if (body.getActivationState() == ISLAND_SLEEPING) return;  // asleep on request
  if (rb.kinematic_ || !rb.sleepAllowed_) {
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else if (body.getActivationState() == DISABLE_DEACTIVATION) {
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
}

Vec3 WorldImpl::BodyComWorld(const BodyState& b) {
  return FromBt(b.body->getCenterOfMassPosition());
}

btRigidBody* WorldImpl::BulletBodyOf(const RigidBody& rb) {
  return rb.state_ ? rb.state_->body.get() : nullptr;
}

void WorldImpl::SetGravity(Vec3 g) {
  gravity_ = g;
  dynamics_->setGravity(ToBt(g));
  for (const auto& b : bodies_)
    ApplyGravity(*b);
}

}  // namespace gridline::physics_detail
