#pragma once

#include <memory>
#include <optional>

#include "platform/base/result.hpp"
#include "platform/math/vec2.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

class Engine;

struct SceneDrawStats {
  int meshes = 0;
  long long triangles = 0;  // handed to the GPU: those of the clusters that may be in view
  bool shadows = false;
};

// Draws the engine's active scene, and the objects kept alive across scenes, from the first
// enabled camera: every enabled mesh renderer in its colour, lit by a sun with a shadow map
// (when the engine's shadow setting allows), under a sky, fading into haze far away. It reads
// the scene and never changes it.
class SceneRenderer {
 public:
  static Result<std::unique_ptr<SceneRenderer>> Create();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  SceneDrawStats Draw(const Engine& engine, int width, int height);
  // Where a world point falls on the screen of the last Draw (pixels from the top-left);
  // nothing when it is behind the camera.
  std::optional<Vec2> ToScreen(Vec3 world) const;

 private:
  struct Impl;
  explicit SceneRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gridline
