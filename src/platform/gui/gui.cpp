#include "platform/gui/gui.hpp"

namespace gridline {

namespace {

bool Inside(Gui::Rect r, Vec2 p) {
  return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

bool Gui::Button(Rect rect, std::string text, std::string image) {
  controls_.push_back({Control::Kind::Button, rect, std::move(text), std::move(image), skin_});
  return click_ && Inside(rect, *click_);
}

void Gui::Label(Rect rect, std::string text) {
  controls_.push_back({Control::Kind::Label, rect, std::move(text), {}, skin_});
}

bool Gui::LayoutButton(std::string text) {
  const Rect rect{kLayoutGap, layoutY_, kLayoutWidth, kLayoutHeight};
  layoutY_ += kLayoutHeight + kLayoutGap;
  return Button(rect, std::move(text));
}

}  // namespace gridline
