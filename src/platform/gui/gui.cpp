/*
 * Records each control with the current skin, and hit-tests buttons at once against the click
 * BeginFrame stored.
 */
#include "platform/gui/gui.hpp"

namespace gridline {

bool Gui::Button(Rect rect, std::string text, std::string image) {
  controls_.push_back({Control::Kind::Button, rect, std::move(text), std::move(image), skin_});
  return click_ && rect.Contains(*click_);
}

void Gui::Label(Rect rect, std::string text) {
  controls_.push_back({Control::Kind::Label, rect, std::move(text), {}, skin_});
}

bool Gui::LayoutButton(std::string text) {
  const Rect rect{kLayoutGap, layoutY_, kLayoutWidth, kLayoutHeight};
  // The first button sits at y 4, the next at 4 + 30 + 4 = 38.
  layoutY_ += kLayoutHeight + kLayoutGap;
  return Button(rect, std::move(text));
}

}  // namespace gridline
