/*
 * Applies the barrier's two flags to the collider and renderer of its own object on waking.
 */
#include "garage/barrier_behaviour.hpp"

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void BarrierBehaviour::Awake() {
  // Either component may be absent; its flag then has no effect.
  if (Collider* c = object().GetComponent<Collider>()) c->SetTrigger(triggerCollider);
  if (MeshRenderer* r = object().GetComponent<MeshRenderer>()) r->SetEnabled(show);
}

}  // namespace gridline
