#pragma once

#include <string>

#include "platform/graphics/color.hpp"
#include "platform/math/vec2.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// Interface pixels a canvas is laid out for; the window scales it to the screen.
inline constexpr float kCanvasWidth = 1280;
inline constexpr float kCanvasHeight = 720;
// The name of the interface's root object: texts under it are on the screen, others in the
// world.
inline constexpr const char* kCanvasName = "Canvas";

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A retained interface text (a label on the canvas, or a 3D text in the world when its object
// is not under a canvas). Shown while enabled on an active object. The rectangle is in
// interface pixels from the top-left of the screen, for canvas texts.
class UIText : public Behaviour<UIText> {
 public:
  UIText() = default;
  explicit UIText(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  int fontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  TextAnchor anchor() const { return anchor_; }
  void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }
  // Placement on the canvas (px): x, y of the top-left corner, width, height.
  struct Rect {
    float x = 0, y = 0, width = 160, height = 30;
    bool Contains(Vec2 p) const {
      return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
  };
  Rect rect() const { return rect_; }
  void SetRect(Rect rect) { rect_ = rect; }

 private:
  std::string text_;
  int fontSize_ = 14;
  Color color_;
  TextAnchor anchor_ = TextAnchor::MiddleCenter;
  Rect rect_;
};

}  // namespace gridline
