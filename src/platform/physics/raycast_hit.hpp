#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

class Collider;

// The closest hit of a cast.
struct RaycastHit {
  Vec3 point;          // m, world
  Vec3 normal;         // unit, world, facing the ray
  float distance = 0;  // m from the ray's origin
  Collider* collider = nullptr;
};

}  // namespace gridline
