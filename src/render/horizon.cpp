#include "render/horizon.hpp"

#include <algorithm>
#include <cmath>

namespace gridline {

float SkyFloor(const glm::mat4& viewProj, const glm::vec3& eye) {
  const glm::mat4 unproject = glm::inverse(viewProj);
  // How far the ray through a screen point climbs: points of the far plane lie on a plane in
  // the world, so the climb is linear across the screen.
  const auto climb = [&](float x, float y) {
    const glm::vec4 p = unproject * glm::vec4(x, y, 1, 1);
    return p.y / p.w - eye.y;
  };
  const float centre = climb(0, 0);
  const float alongX = (climb(1, 0) - climb(-1, 0)) * 0.5f;
  const float alongY = (climb(0, 1) - climb(0, -1)) * 0.5f;
  // Only a camera whose view climbs towards the top of the screen has its sky above a line.
  if (!(alongY > 1e-6f * (std::fabs(centre) + std::fabs(alongX) + 1))) return -1;
  // The horizon meets the screen's left and right edges here; the lower of the two bounds it.
  const float left = -(centre - alongX) / alongY, right = -(centre + alongX) / alongY;
  // A little under it, for rounding at the edge.
  return std::max(-1.0f, std::min(left, right) - 0.01f);
}

}  // namespace gridline
