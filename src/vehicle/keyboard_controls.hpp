#pragma once

#include "platform/input/input.hpp"
#include "vehicle/touch_scan.hpp"

namespace gridline {

// The driving controls on a desktop keyboard, added to what the fingers hold on a `w` × `h`
// screen: the arrows or A and D steer, the down arrow or space brakes. The car accelerates by
// itself, as it does on a touch screen; S stays the sound switch. A key held where no finger
// is shows its pressed image in the middle of its zone.
TouchControls WithKeyboard(TouchControls held, const Input& input, float w, float h);

}  // namespace gridline
