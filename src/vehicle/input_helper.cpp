/*
 * Turns the primary button's state into at most one touch, testing press and release first so
 * those frames are not reported as Moved.
 */
#include "vehicle/input_helper.hpp"

namespace gridline {

std::vector<Touch> InputHelper::GetTouches(const Input& input) {
  TouchPhase phase;
  if (input.GetMouseButtonDown()) {
    phase = TouchPhase::Began;
  } else if (input.GetMouseButtonUp()) {
    phase = TouchPhase::Ended;
  } else if (input.primaryButton()) {
    phase = TouchPhase::Moved;
  } else {
    return {};
  }
  return {Touch{0, input.mousePosition(), phase}};
}

}  // namespace gridline
