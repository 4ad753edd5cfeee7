#include "vehicle/touch_scan.hpp"

namespace gridline {

namespace {
constexpr float kBrakeZoneTop = 0.145f;    // share of the height, from the bottom
constexpr float kSteerZoneTop = 0.85f;     // above it, the top strip belongs to the buttons
constexpr float kPressedSidePerStep = 38;  // px of pressed image per scale step

bool Live(const Touch& t) {
  return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}
}  // namespace

TouchControls ScanTouches(std::span<const Touch> touches, float w, float h,
                          const TouchControls& previous) {
  TouchControls out = previous;
  out.left = 0;
  out.right = 0;
  out.brake = 0;
  for (const Touch& t : touches) {
    if (!Live(t)) continue;
    const float x = t.position.x;
    const float y = t.position.y;  // from the bottom edge, as the screen reports it
    if (y < h * kBrakeZoneTop) {
      out.brake = 1;
      out.brakex = x;
      out.brakey = h - y;
    } else if (y < h * kSteerZoneTop) {
      if (x < w * 0.5f) {
        out.left = 1;
        out.leftx = x;
        out.lefty = h - y;
      } else {
        out.right = 1;
        out.rightx = x;
        out.righty = h - y;
      }
    }
  }
  return out;
}

std::vector<PressedImage> PressedControls(float size, const TouchControls& controls,
                                          const PressedImageNames& names) {
  const float side = size * kPressedSidePerStep;
  const float r = side * 0.5f;
  std::vector<PressedImage> out;
  if (controls.left == 1)
    out.push_back({{controls.leftx - r + side, controls.lefty - r, side, side}, names.left});
  if (controls.right == 1)
    out.push_back({{controls.rightx - r - side, controls.righty - r, side, side}, names.right});
  if (controls.brake == 1)
    out.push_back({{controls.brakex - r, controls.brakey - r - side, side, side}, names.brake});
  return out;
}

}  // namespace gridline
