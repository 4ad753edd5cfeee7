#pragma once

#include <array>
#include <glm/glm.hpp>

namespace gridline {

// The six planes of what a view-projection matrix (perspective or orthographic) can see.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProj);

  // Whether a box (local corners `min`, `max`) placed by `model` may be in view: false only
  // when it lies wholly outside one plane, so an edge case is drawn rather than lost.
  bool MaySee(const glm::mat4& model, const glm::vec3& min, const glm::vec3& max) const;

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace gridline
