#include "platform/physics/physics_world.hpp"

namespace gridline {

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(&scene) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float) {}

}  // namespace gridline
