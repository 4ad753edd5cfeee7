/*
 * Makes its object an invisible trigger at start, then changes the avoidance settings of a driver
 * whose tagged root object has a collider entering it.
 */
#include "ai/switch_oa_mode.hpp"

#include "ai/ai_driver_controller.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void SwitchOAMode::Start() {
  object().SetLayer(kIgnoreRaycastLayer);
  if (Collider* c = object().GetComponent<Collider>()) c->SetTrigger(true);
  if (MeshRenderer* r = object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

void SwitchOAMode::OnTriggerEnter(Collider& other) {
  Object* root = &other.object();
  // The collider may sit on a child, while the tag is compared on the topmost object.
  while (root->parent())
    root = root->parent();
  if (root->tag() != tagName) return;
  auto* driver = root->GetComponentInChildren<AIDriverController>(true);
  if (!driver) return;
  // Tests whether a value is present, so a stored false also takes this branch.
  if (switchOnlyStoppingTo)
    driver->onlyStoppingWhileOa = *switchOnlyStoppingTo;
  else
    driver->SwitchOaMode(switchUseOaTo);
}

}  // namespace gridline
