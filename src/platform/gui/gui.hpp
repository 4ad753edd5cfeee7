#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/math/vec2.hpp"

namespace gridline {

// The immediate-mode interface: components draw into it from OnGUI, every frame anew. It only
// records what was asked for; tests read the list and a window front end draws it. The engine
// starts every OnGUI pass with an empty list and an opaque white tint.
class Gui {
 public:
  // Interface pixels, origin at the top-left of the screen.
  using Rect = UIText::Rect;

  struct Draw {
    Rect rect;
    std::string texture;  // resource name, e.g. "arrow_left D"
    Color color;          // the tint when it was drawn
  };

  void SetColor(Color color) { color_ = color; }
  Color color() const { return color_; }
  void SetSkin(std::string skin) { skin_ = std::move(skin); }
  const std::string& skin() const { return skin_; }

  void DrawTexture(Rect rect, std::string texture) {
    draws_.push_back({rect, std::move(texture), color_});
  }
  const std::vector<Draw>& draws() const { return draws_; }

  // Lines and dots (a map, a gauge), in interface pixels.
  struct Shape {
    std::vector<Vec2> points;  // a closed line through them, or one point: a dot
    float size = 1;            // the line's width, or the dot's radius
    Color color;
    bool closed = true;
  };
  void DrawLine(std::vector<Vec2> points, float width, Color color, bool closed = false) {
    shapes_.push_back({std::move(points), width, color, closed});
  }
  void DrawDot(Vec2 at, float radius, Color color) {
    shapes_.push_back({{at}, radius, color, true});
  }
  const std::vector<Shape>& shapes() const { return shapes_; }

  // Buttons and labels, in the skin of the moment.
  struct Control {
    enum class Kind { Button, Label };
    Kind kind;
    Rect rect;
    std::string text;   // caption; may be empty for an image button
    std::string image;  // resource name, empty for text alone
    std::string skin;
  };
  // True on the frame a click (the primary button or a finger let go) lands inside it.
  bool Button(Rect rect, std::string text, std::string image = {});
  void Label(Rect rect, std::string text);
  // The next button of the automatic layout: one column at the top-left of the screen.
  bool LayoutButton(std::string text);
  const std::vector<Control>& controls() const { return controls_; }

  // The automatic layout's button size and the gap between its buttons.
  static constexpr float kLayoutWidth = 160, kLayoutHeight = 30, kLayoutGap = 4;

  // Called by the engine before each OnGUI pass, with where a click landed this frame
  // (interface pixels), if one did.
  void BeginFrame(std::optional<Vec2> click = std::nullopt) {
    draws_.clear();
    controls_.clear();
    shapes_.clear();
    color_ = Color::White();
    click_ = click;
    layoutY_ = kLayoutGap;
  }

 private:
  std::vector<Draw> draws_;
  std::vector<Control> controls_;
  std::vector<Shape> shapes_;
  std::optional<Vec2> click_;
  float layoutY_ = kLayoutGap;
  Color color_ = Color::White();
  std::string skin_;
};

}  // namespace gridline
