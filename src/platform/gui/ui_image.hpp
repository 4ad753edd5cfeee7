#pragma once

#include <string>

#include "platform/gui/ui_text.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// A retained interface image: the name of the picture the window draws in `rect` (interface
// pixels from the top-left), shown while enabled on an active object.
class UIImage : public Behaviour<UIImage> {
 public:
  UIImage() = default;
  explicit UIImage(std::string sprite) : sprite(std::move(sprite)) {}

  std::string sprite;
  UIText::Rect rect;
};

}  // namespace gridline
