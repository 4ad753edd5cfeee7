#pragma once

#include <vector>

#include "platform/input/input.hpp"

namespace gridline {

// Lets a mouse stand in for a touch screen on desktops and in tests.
class InputHelper {
 public:
  // One touch (finger 0) at the pointer while the primary button is involved this frame: Began
  // the frame it goes down, Moved while held, Ended the frame it comes up; otherwise none.
  static std::vector<Touch> GetTouches(const Input& input);
};

}  // namespace gridline
