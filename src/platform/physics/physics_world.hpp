#pragma once

#include <memory>

namespace gridline {

class Scene;

// The physics world of one scene.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();

  // One fixed step: bodies, then transforms written back, then trigger callbacks.
  void Step(float dt);

 private:
  Scene* scene_;
};

}  // namespace gridline
