#pragma once

#include <functional>

#include "platform/gui/ui_text.hpp"
#include "platform/math/vec2.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// An element that decides whether a touch or click at a screen point may hit it; a button
// with one on its object is hit only where it says so.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint) const = 0;
};

// A canvas element that does something when clicked or tapped: its area is the rect of the
// text or image on its object. The engine calls `onClick` on the frame the click lands, for the
// topmost button there (the last in the scene's order), while the button is enabled on an
// active object.
class UIButton : public Behaviour<UIButton> {
 public:
  UIButton() = default;
  explicit UIButton(std::function<void()> click) : onClick(std::move(click)) {}
  std::function<void()> onClick;
};

// Screen pixels to canvas pixels and back: the canvas keeps its shape, centred, as large as
// the screen allows.
struct CanvasFit {
  float scale = 1, x = 0, y = 0;
  CanvasFit(float width, float height);
  Vec2 ToScreen(Vec2 canvas) const { return {x + canvas.x * scale, y + canvas.y * scale}; }
  Vec2 ToCanvas(Vec2 screen) const { return {(screen.x - x) / scale, (screen.y - y) / scale}; }
};

}  // namespace gridline
