/*
 * Works out which colliders have just entered a trigger and tells their objects.
 * CollectTriggerPairs reads Bullet's contacts, reduces them to a sorted list of unique pairs and
 * queues an event for pairs that the last step did not have; DispatchTriggers then delivers the
 * queue. Separating the two means callbacks run after the contact data has been read. Leaving a
 * trigger queues nothing.
 */
#include <algorithm>

#include "platform/physics/collider.hpp"
#include "platform/physics/detail/part_of.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"

namespace gridline::physics_detail {

void WorldImpl::CollectTriggerPairs() {
  pairs_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Triggers are the only objects without contact response.
    if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) &
          btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
      continue;
    }
    const auto* e0 = static_cast<const Entry*>(o0->getUserPointer());
    const auto* e1 = static_cast<const Entry*>(o1->getUserPointer());
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > 0) continue;  // near, not touching
      // PartOf turns the entry plus Bullet's part and index numbers into one collider; a contact
      // it cannot place is dropped.
      ColliderState* c0 = PartOf(e0, p.m_partId0, p.m_index0);
      ColliderState* c1 = PartOf(e1, p.m_partId1, p.m_index1);
      if (!c0 || !c1) continue;
      // Lower id first, so ids 7 and 3 give 3-7 whichever way Bullet lists them, and duplicates
      // can be removed.
      pairs_.push_back(c0->id < c1->id ? Pair{c0->id, c1->id, c0, c1}
                                       : Pair{c1->id, c0->id, c1, c0});
    }
  }
  // Ids, not Bullet's manifold order, decide the order of the calls.
  std::sort(pairs_.begin(), pairs_.end());
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end()), pairs_.end());

  events_.clear();
  // Both lists are sorted, so one forward walk is enough: with 3-7 saved and 3-7, 3-9 now, only
  // 3-9 becomes an event.
  auto last = lastPairs_.begin();
  for (const Pair& p : pairs_) {
    while (last != lastPairs_.end() && *last < p)
      ++last;
    if (last != lastPairs_.end() && *last == p) continue;  // still inside
    // If both are triggers, the one with the lower id takes the trigger role.
    ColliderState* trigger = p.a->trigger ? p.a : p.b;
    ColliderState* other = trigger == p.a ? p.b : p.a;
    TriggerEvent& e = events_.emplace_back();
    e.trigger = ComponentRef<Collider>(trigger->owner);
    e.other = ComponentRef<Collider>(other->owner);
    e.triggerId = trigger->id;
    e.otherId = other->id;
    if (trigger->body) e.triggerBody = ComponentRef<RigidBody>(trigger->body->owner);
    if (other->body) e.otherBody = ComponentRef<RigidBody>(other->body->owner);
  }
  // The raw pointers in the saved list are never read again, only the ids.
  std::swap(pairs_, lastPairs_);
}

void WorldImpl::DispatchTriggers() {
  // A live component is not enough: its state must exist and carry the recorded id.
  auto current = [](const ComponentRef<Collider>& ref, std::uint64_t id) {
    const Collider* c = ref.get();
    return c && c->state_ && c->state_->id == id;
  };
  auto send = [](Object* to, const ComponentRef<Collider>& about) {
    if (Collider* c = about.get()) to->SendTriggerEnter(*c);
  };
  // Callbacks may disable colliders or destroy objects: every step below re-reads its handles,
  // and a pair whose collider left the world before its turn is skipped.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    TriggerEvent& e = events_[i];
    if (!current(e.trigger, e.triggerId) || !current(e.other, e.otherId)) continue;
    Object* triggerObject = &e.trigger->object();
    Object* otherObject = &e.other->object();
    send(triggerObject, e.other);
    if (Collider* o = e.other.get()) send(&o->object(), e.trigger);
    if (RigidBody* body = e.otherBody.get()) {
      Object* bodyObject = &body->object();
      // The two collider objects may be gone after the callbacks, so their pointers are compared
      // here, not followed. The check spares an object a second call when it holds both the body
      // and a collider of the pair.
      if (bodyObject != otherObject && bodyObject != triggerObject) send(bodyObject, e.trigger);
    }
    if (RigidBody* body = e.triggerBody.get()) {
      Object* bodyObject = &body->object();
      if (bodyObject != triggerObject && bodyObject != otherObject) send(bodyObject, e.other);
    }
  }
  events_.clear();
}

}  // namespace gridline::physics_detail
