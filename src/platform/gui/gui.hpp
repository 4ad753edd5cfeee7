#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/gui/ui_text.hpp"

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

  // Called by the engine before each OnGUI pass.
  void BeginFrame() {
    draws_.clear();
    color_ = Color::White();
  }

 private:
  std::vector<Draw> draws_;
  Color color_ = Color::White();
  std::string skin_;
};

}  // namespace gridline
