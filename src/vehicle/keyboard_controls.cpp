/*
 * Lets a held key fill only a control no finger holds, so a finger's own position wins. Positions
 * count down from the top: with h at 720, steerY is 432.
 */
#include "vehicle/keyboard_controls.hpp"

namespace gridline {

TouchControls WithKeyboard(TouchControls held, const Input& input, float w, float h) {
  const float steerY = h * 0.6f;
  if ((input.GetKey(Key::Left) || input.GetKey(Key::A)) && !held.left) {
    held.left = 1;
    held.leftx = w * 0.15f;
    held.lefty = steerY;
  }
  if ((input.GetKey(Key::Right) || input.GetKey(Key::D)) && !held.right) {
    held.right = 1;
    held.rightx = w * 0.85f;
    held.righty = steerY;
  }
  if ((input.GetKey(Key::Down) || input.GetKey(Key::Space)) && !held.brake) {
    held.brake = 1;
    held.brakex = w * 0.5f;
    held.brakey = h * 0.93f;
  }
  return held;
}

}  // namespace gridline
