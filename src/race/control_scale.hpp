#pragma once

namespace gridline {

// `CarDriver::size`, the scale step (1 to 6) of the on-screen driving controls for a screen
// `width` pixels wide, so the arrows and the pedal keep a similar physical size on phones and
// tablets. 2200 wide still gets 5: the step to 6 only comes at 2600.
constexpr int SizeForWidth(float width) {
  if (!(width >= 600)) return 1;  // NaN and negative widths get the smallest controls
  if (width < 900) return 2;
  if (width < 1400) return 3;
  if (width < 1800) return 4;
  if (width < 2600) return 5;
  return 6;
}

}  // namespace gridline
