/*
 * Replaces the stored curve with one computed afresh from the control points.
 */
#include "ai/spline_path.hpp"

#include "ai/spline_calculation.hpp"

namespace gridline {

void SplinePath::FillSequence() {
  sequence = SplineCalculation::NewCatmullRom(path, steps, loop);
}

}  // namespace gridline
