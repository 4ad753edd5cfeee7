#pragma once

#include <memory>

#include "platform/geometry/mesh_data.hpp"
#include "platform/graphics/color.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// Draws a mesh at its object's transform. The component's enabled flag is its visibility:
// a disabled renderer (or one on an inactive object) is not drawn. Headless runs keep the
// state only; the window front end draws what it finds.
class MeshRenderer : public Behaviour<MeshRenderer> {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const MeshData> mesh, Color color)
      : mesh_(std::move(mesh)), color_(color) {}

  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const MeshData> mesh) { mesh_ = std::move(mesh); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool castsShadows() const { return castsShadows_; }
  void SetCastsShadows(bool on) { castsShadows_ = on; }

 private:
  std::shared_ptr<const MeshData> mesh_;
  Color color_;
  bool castsShadows_ = true;
};

}  // namespace gridline
