#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"

namespace gridline {

// The on-screen driving controls as the fingers hold them this frame: which are held (0 or 1)
// and where the last finger on each sits (interface px, origin top-left).
struct TouchControls {
  int left = 0;
  int right = 0;
  int brake = 0;
  float leftx = 0, lefty = 0, rightx = 0, righty = 0, brakex = 0, brakey = 0;
};

// Sorts the live touches of a `w` × `h` screen into the zones: the bottom 14.5 % brakes, the
// band above it up to 85 % steers (left half left, right half right), the top 15 % is left to
// the buttons there. Ended and canceled touches count for nothing. The held flags start at 0;
// a position is only written when a finger is in its zone, so the others keep `previous`'s.
TouchControls ScanTouches(std::span<const Touch> touches, float w, float h,
                          const TouchControls& previous = {});

// The images of the pressed controls, shown under the fingers.
struct PressedImageNames {
  std::string left = "arrow_left D";
  std::string right = "arrow_right D";
  std::string brake = "pedal D";
};

inline constexpr Color kPressedTint{1, 1, 1, 0.75f};

struct PressedImage {
  Gui::Rect rect;
  std::string texture;
};

// Where the pressed images go for the controls' scale step `size`: squares of side 38 × size,
// the arrows shifted one side inwards so the finger does not hide them, the pedal one side up.
// Drawn with kPressedTint.
std::vector<PressedImage> PressedControls(float size, const TouchControls& controls,
                                          const PressedImageNames& names = {});

}  // namespace gridline
