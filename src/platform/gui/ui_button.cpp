/*
 * Scales the canvas by the tighter side and centres it: 1920x1200 gives scale 1.5, x 0, y 60.
 */
#include "platform/gui/ui_button.hpp"

#include <algorithm>

namespace gridline {

CanvasFit::CanvasFit(float width, float height) {
  // The floor keeps ToCanvas from dividing by zero.
  scale = std::max(std::min(width / kCanvasWidth, height / kCanvasHeight), 1e-3f);
  x = (width - kCanvasWidth * scale) * 0.5f;
  y = (height - kCanvasHeight * scale) * 0.5f;
}

}  // namespace gridline
