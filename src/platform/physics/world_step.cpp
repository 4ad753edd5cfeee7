/*
 * Runs one physics step and keeps scene objects and Bullet in agreement around it. SyncAll pushes
 * moves made by game code into Bullet, the simulation runs, WriteBack copies dynamic bodies back
 * to their objects, and FollowBodies then brings the bodies' triggers along. Stored poses carry a
 * transform version, which lets the sync skip unchanged objects and keeps written-back results
 * from looking like game moves. Trigger events and contact counting come last, because they read
 * the contacts the step produced.
 */
#include <algorithm>

#include "platform/physics/collider.hpp"
#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/pose.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"

namespace gridline::physics_detail {

void WorldImpl::Step(float dt) {
  SyncAll();
  for (const auto& b : bodies_) {
    if (!b->hasPendingAngular) continue;
    btRigidBody& body = *b->body;
    // Acceleration becomes a velocity change for this step: 10 at dt 0.02 adds 0.2. The angular
    // factor scales it, so a locked axis with factor 0 gains nothing.
    body.setAngularVelocity(body.getAngularVelocity() +
                            ToBt(b->pendingAngularAcceleration * dt) * body.getAngularFactor());
    b->pendingAngularAcceleration = Vec3{};
    b->hasPendingAngular = false;
  }
  // One step of exactly dt: no sub-steps, no interpolated poses.
  dynamics_->stepSimulation(dt, 0);
  BodyBoundsMoved();
  WriteBack();
  FollowBodies();
  CollectTriggerPairs();
  DispatchTriggers();
  CountBodyContacts();
}

// Finds pairs that began touching since the previous step by looking them up in that step's list.
// bodyContacts_ grows once when two moving bodies meet, not once per step they stay together.
void WorldImpl::CountBodyContacts() {
  // The previous list was left sorted and free of duplicates, as the binary search below needs.
  touching_.swap(touchingBefore_);
  touching_.clear();
  begun_.clear();
  // Contacts with the static world only matter to a listener; without one they cost nothing.
  const bool listening = static_cast<bool>(contactListener_);
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (!a->hasContactResponse() || !b->hasContactResponse()) continue;  // triggers
    const bool aMoving = !a->isStaticOrKinematicObject();
    const bool bMoving = !b->isStaticOrKinematicObject();
    const bool bothMoving = aMoving && bMoving;
    const bool withStatic = (aMoving && b->isStaticObject()) || (bMoving && a->isStaticObject());
    if (!bothMoving && !(listening && withStatic)) continue;
    // Ordered by address, so A-B and B-A give the same key. One pair can own several manifolds,
    // hence the extra search in begun_.
    const TouchPair pair{std::min<const void*>(a, b), std::max<const void*>(a, b)};
    touching_.push_back(pair);
    // Begun this step: reported in the dispatcher's order, which does not depend on addresses.
    if (std::binary_search(touchingBefore_.begin(), touchingBefore_.end(), pair) ||
        std::find(begun_.begin(), begun_.end(), pair) != begun_.end())
      continue;
    begun_.push_back(pair);
    if (bothMoving) ++bodyContacts_;
    if (!listening) continue;
    // When both move, body A is the reporting one; otherwise it is whichever moves, and the point
    // is taken on its side.
    const bool aFirst = aMoving;
    const btCollisionObject* mover = aFirst ? a : b;
    const btCollisionObject* other = aFirst ? b : a;
    const btManifoldPoint& p = m->getContactPoint(0);
    const auto* self = static_cast<const Entry*>(mover->getUserPointer());
    const auto* e = static_cast<const Entry*>(other->getUserPointer());
    if (!self || !e || self->kind != Entry::Kind::Body) continue;
    ContactBegin contact;
    contact.body = static_cast<const BodyState*>(self)->owner;
    if (e->kind == Entry::Kind::Body)
      contact.otherBody = static_cast<const BodyState*>(e)->owner;
    else
      contact.otherCollider = static_cast<const ColliderState*>(e)->owner;
    contact.point = FromBt(aFirst ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
    contactListener_(contact);
  }
  std::sort(touching_.begin(), touching_.end());
  touching_.erase(std::unique(touching_.begin(), touching_.end()), touching_.end());
}

void WorldImpl::SyncTransforms() {
  SyncAll();
}

void WorldImpl::SyncAll() {
  MigrateForeign();
  // Bodies first: their scale feeds the poses of their parts.
  for (std::size_t i = 0; i < bodies_.size(); ++i)
    SyncBody(*bodies_[i]);
  rehome_.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderState& s = *colliders_[i];
    if (!s.body) {
      SyncCollider(s);
      continue;
    }
    const Object& o = s.owner->object();
    const Object& bodyObject = s.body->owner->object();
    if (&o == &bodyObject) continue;
    if (s.trigger) {
      // Triggers follow their own object; only notice when it left the body.
      if (!o.IsDescendantOf(bodyObject)) rehome_.push_back(s.owner);
      continue;
    }
    const Pose rel = RelativePose(o, bodyObject, s.body->pose.scale);
    if (!rel.valid) {
      rehome_.push_back(s.owner);  // moved out from under its body
      continue;
    }
    if (SamePlace(rel, s.pose)) continue;
    BodyState& b = *s.body;
    if (!(rel.scale == s.shapeScale)) {
      // BuildShape frees the old shape, so the body must let go of it first.
      DetachShape(b);
      BuildShape(s, rel.scale);
    }
    s.pose = rel;
    b.shapeDirty = true;
    anyBodyDirty_ = true;
  }
  for (Collider* c : rehome_) {
    const std::uint64_t id = c->state_->id;
    RemoveCollider(*c->state_, true);
    Rehome(*c, id);
  }
  FlushDirty();
  FollowBodies();
}

void WorldImpl::SyncBody(BodyState& b) {
  const RigidBody& rb = *b.owner;
  Object& o = rb.object();
  const Transform& t = o.transform();
  btRigidBody& body = *b.body;
  if (!rb.kinematic_ && !rb.sleepAllowed_) {
    // A body put to sleep on request and then woken by a hit goes back to never sleeping.
    const int state = body.getActivationState();
    if (state != DISABLE_DEACTIVATION && state != ISLAND_SLEEPING) {
      body.forceActivationState(DISABLE_DEACTIVATION);
    }
  }
  // Equal versions mean nothing in the parent chain changed, so no world pose is computed.
  if (t.chainVersion() == b.pose.version) return;
  const Pose now = WorldPoseOf(o);
  if (SamePlace(now, b.pose)) {
    // Touched but not really moved: take the new version only, so a resting body is not woken.
    b.pose.version = now.version;
    return;
  }
  const bool rescaled = !(now.scale == b.pose.scale);
  b.pose = now;
  if (rescaled) {
    DetachShape(b);
    for (ColliderState* s : b.solids) {
      s->pose = RelativePose(s->owner->object(), o, now.scale);
      if (s->pose.valid) BuildShape(*s, s->pose.scale);
    }
  }
  // Moved by game code: a dynamic body is placed there and keeps its velocity; a kinematic one
  // moves there during the step, pushing what is in the way.
  const btTransform tr = ToBt(now.position + now.rotation * rb.centerOfMass_, now.rotation);
  body.setWorldTransform(tr);
  // Bullet works out a kinematic body's velocity from the gap between its interpolation and world
  // transforms, so the former is left alone for those.
  if (!b.kinematic) {
    body.setInterpolationWorldTransform(tr);
    body.activate(true);
  }
  if (b.inBullet) {
    dynamics_->updateSingleAabb(&body);
    BodyBoundsMoved();
  }
}

void WorldImpl::SyncCollider(ColliderState& s) {
  const Object& o = s.owner->object();
  const Transform& t = o.transform();
  if (t.chainVersion() == s.pose.version) return;
  const Pose now = WorldPoseOf(o);
  if (SamePlace(now, s.pose)) {
    s.pose.version = now.version;
    return;
  }
  const bool rescaled = !(now.scale == s.shapeScale);
  s.pose = now;
  StaticsChanged(s);
  // The object goes before the rebuild because it points to the shape BuildShape frees. If no
  // shape results, the collider stays without an object until its scale changes.
  if (rescaled) {
    if (s.object) {
      dynamics_->removeCollisionObject(s.object.get());
      s.object.reset();
    }
    if (BuildShape(s, now.scale)) AddObject(s);
    return;
  }
  if (!s.object) return;
  s.object->setWorldTransform(ColliderWorldTransform(now, s.offset));
  dynamics_->updateSingleAabb(s.object.get());
}

void WorldImpl::WriteBack() {
  for (const auto& owned : bodies_) {
    BodyState& b = *owned;
    if (b.kinematic || !b.inBullet) continue;
    const btRigidBody& body = *b.body;
    const bool asleep = body.getActivationState() == ISLAND_SLEEPING;
    // The step in which a body falls asleep is still written, so the object ends at the final
    // pose; after that the body is skipped until it wakes.
    if (asleep && !b.wasAwake) continue;
    b.wasAwake = !asleep;
    const btTransform& t = body.getWorldTransform();
    const Quat rotation = FromBt(t.getRotation());
    Vec3 position = FromBt(t.getOrigin());
    const Vec3 com = b.owner->centerOfMass_;
    // Bullet's origin is the centre of mass. With no rotation, an origin at y 6 and a centre
    // offset of 1 along y put the object at 5.
    if (!(com == Vec3{})) position -= rotation * com;
    Object& o = b.owner->object();
    Transform& tr = o.transform();
    tr.SetPositionAndRotation(position, rotation);
    // Without a parent, local values are world values. The version is read after the write, so the
    // next SyncBody can return early.
    if (!o.parent()) {
      b.pose = {tr.localPosition(), tr.localRotation(), tr.localScale(), tr.chainVersion(), true};
    } else {
      b.pose = WorldPoseOf(o);
    }
  }
}

// Moves body-attached triggers, which are separate Bullet objects and not part of the body's
// shape. SyncAll leaves them to this method, and Step calls it again after WriteBack because the
// bodies have moved by then.
void WorldImpl::FollowBodies() {
  for (const auto& owned : bodies_) {
    for (ColliderState* s : owned->triggers) {
      const Pose now = WorldPoseOf(s->owner->object());
      if (SamePlace(now, s->pose)) continue;
      const bool rescaled = !(now.scale == s->shapeScale);
      s->pose = now;
      if (rescaled) {
        if (s->object) {
          dynamics_->removeCollisionObject(s->object.get());
          s->object.reset();
        }
        if (BuildShape(*s, now.scale)) AddObject(*s);
        continue;
      }
      if (!s->object) continue;
      s->object->setWorldTransform(ColliderWorldTransform(now, s->offset));
      dynamics_->updateSingleAabb(s->object.get());
    }
  }
}

}  // namespace gridline::physics_detail
