#pragma once

// Private to src/platform/physics: which collider a contact or ray hit touched.

#include "platform/physics/collider.hpp"
#include "platform/physics/detail/world_impl.hpp"

namespace gridline::physics_detail {

// `partId`/`index` as Bullet reports them: for a body made of several colliders, partId -1 and
// the compound child index; a triangle mesh part reports its own part and triangle instead,
// which can only be the body's mesh collider.
inline ColliderState* PartOf(const Entry* e, int partId, int index) {
  if (e->kind == Entry::Kind::Collider) {
    return const_cast<ColliderState*>(static_cast<const ColliderState*>(e));
  }
  const auto* b = static_cast<const BodyState*>(e);
  if (b->children.empty()) return nullptr;
  if (!b->compound) return b->children.front();
  if (partId < 0 && index >= 0 && static_cast<std::size_t>(index) < b->children.size()) {
    return b->children[static_cast<std::size_t>(index)];
  }
  for (ColliderState* s : b->children) {
    if (s->owner->shapeKind() == ColliderShape::Mesh) return s;
  }
  return nullptr;
}

}  // namespace gridline::physics_detail
