#pragma once

#include <glm/glm.hpp>

namespace gridline {

// The lowest screen height (normalised, -1 bottom to 1 top) at which a view from `eye` can look
// above the horizontal: the sky need not be drawn below it. Above 1 when the whole view looks
// down, -1 when the sky may show anywhere (a camera upside down or looking straight up).
// `viewProj` is a perspective view-projection with its far plane at depth 1.
float SkyFloor(const glm::mat4& viewProj, const glm::vec3& eye);

}  // namespace gridline
