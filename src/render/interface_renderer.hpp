#pragma once

#include <memory>

#include "platform/base/result.hpp"

namespace gridline {

class Engine;
class SceneRenderer;
class Window;

// Draws the interface over the scene with Dear ImGui: the canvas's texts and images scaled from
// the canvas's 1280 x 720 to the screen, the texts that float over objects in the world, and
// what components drew through the engine's immediate-mode recorder. Reads, never changes.
class InterfaceRenderer {
 public:
  // `fontFile`: a TrueType font with the letters of every interface language.
  static Result<std::unique_ptr<InterfaceRenderer>> Create(Window& window, const char* fontFile);
  ~InterfaceRenderer();
  InterfaceRenderer(const InterfaceRenderer&) = delete;
  InterfaceRenderer& operator=(const InterfaceRenderer&) = delete;

  void Draw(const Engine& engine, const SceneRenderer& scene, int width, int height);

 private:
  struct Impl;
  explicit InterfaceRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gridline
