/*
 * Piecewise linear lookup of a tyre's grip share, with a negative curve value or stiffness clamped
 * to zero.
 */
#include "platform/vehicle/wheel_friction_curve.hpp"

#include <algorithm>
#include <cmath>

namespace gridline {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  float value;
  if (s <= extremumSlip) {
    value = extremumSlip > 0 ? extremumValue * s / extremumSlip : extremumValue;
  } else if (s < asymptoteSlip) {
    // The branches above leave this divisor positive. With the default curve, slip 0.35 gives t =
    // 0.5 and value 0.875.
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t;
  } else {
    value = asymptoteValue;
  }
  return std::max(value, 0.0f) * std::max(stiffness, 0.0f);
}

float WheelFrictionCurve::peak() const {
  return std::max(std::max(extremumValue, asymptoteValue), 0.0f) * std::max(stiffness, 0.0f);
}

}  // namespace gridline
