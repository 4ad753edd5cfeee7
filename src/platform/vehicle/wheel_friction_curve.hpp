#pragma once

namespace gridline {

// Grip of a tyre against slip: rises linearly from 0 to `extremumValue` at `extremumSlip`, falls
// to `asymptoteValue` at `asymptoteSlip` and stays there. Values are shares of the wheel's load;
// `stiffness` scales the whole curve (the surface a wheel stands on, a wet road).
struct WheelFrictionCurve {
  float extremumSlip = 0.2f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.5f;
  float asymptoteValue = 0.75f;
  float stiffness = 1.0f;

  // Share of the load at `slip` (its magnitude), stiffness included.
  float Evaluate(float slip) const;
  // The peak share, stiffness included.
  float peak() const;
};

}  // namespace gridline
