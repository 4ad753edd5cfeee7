#pragma once

#include <functional>

#include "platform/math/vec3.hpp"

namespace gridline {

class Collider;
class RigidBody;

// A moving body began to touch something during a step: another moving body, or a static
// collider (a wall, the ground). A pair that stays in touch over several steps begins once.
struct ContactBegin {
  const RigidBody* body = nullptr;          // the moving body
  const RigidBody* otherBody = nullptr;     // the other moving body; nullptr for a static collider
  const Collider* otherCollider = nullptr;  // the static collider; nullptr for a body
  Vec3 point{};                             // world position of the first contact point, on `body`
};

// Called from inside the physics step: it may read the scene, not change the world.
using ContactListener = std::function<void(const ContactBegin&)>;

}  // namespace gridline
