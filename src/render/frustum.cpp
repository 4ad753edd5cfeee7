#include "render/frustum.hpp"

#include <cmath>

namespace gridline {

Frustum::Frustum(const glm::mat4& m) {
  // Each plane is the fourth row of the matrix plus or minus one of the first three: a clip
  // coordinate is in view when -w <= x, y, z <= w.
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  for (int axis = 0; axis < 3; ++axis) {
    const glm::vec4 row(m[0][axis], m[1][axis], m[2][axis], m[3][axis]);
    planes_[2 * axis] = row3 + row;
    planes_[2 * axis + 1] = row3 - row;
  }
}

bool Frustum::MaySee(const glm::mat4& model, const glm::vec3& min, const glm::vec3& max) const {
  // The box in the world is bounded by the box around its centre with the absolute matrix.
  const glm::vec3 centre = glm::vec3(model * glm::vec4((min + max) * 0.5f, 1.0f));
  const glm::vec3 half = (max - min) * 0.5f;
  const glm::mat3 axes(model);
  const glm::vec3 extent =
      glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  for (const glm::vec4& p : planes_) {
    const glm::vec3 n(p);
    const float reach =
        std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
    if (glm::dot(n, centre) + p.w + reach < 0) return false;
  }
  return true;
}

}  // namespace gridline
