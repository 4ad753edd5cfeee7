/*
 * Switches off the marker's mesh renderer, if it has one, when it awakes.
 */
#include "garage/sb.hpp"

#include "platform/graphics/mesh_renderer.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void SB::Awake() {
  if (MeshRenderer* r = object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace gridline
