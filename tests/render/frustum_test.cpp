/*
 * Checks which boxes a frustum keeps, using boxes whose place can be worked out by hand. Both
 * tests build the frustum from projection times view, so MaySee's model matrix takes a local box
 * into world space first. The first runs a table through a perspective camera, and the second uses
 * an orthographic matrix with parallel sides.
 */
#include "render/frustum.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace gridline {
namespace {

// A camera at the origin looking down -z, 90° high, square, 1 m to 100 m.
glm::mat4 Camera() {
  // The half-width equals the distance ahead: at z = -10 the view spans -10 to 10 in x and y.
  return glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f) *
         glm::lookAt(glm::vec3(0), glm::vec3(0, 0, -1), glm::vec3(0, 1, 0));
}

struct Case {
  std::string name;
  glm::mat4 model;
  glm::vec3 min, max;
  bool seen;
};

TEST(Frustum, SeesBoxesInViewAndDropsThoseWhollyOutside) {
  const glm::mat4 id(1);
  // A half turn about y negates x and z, so a box at z 9 to 11 lands at -11 to -9.
  const glm::mat4 turned = glm::rotate(id, glm::radians(180.0f), glm::vec3(0, 1, 0));
  // Scaling x by 20 turns 1..2 into 20..40, beyond the 11 m half-width at z = -11.
  const std::vector<Case> cases = {
      {"ahead", id, {-1, -1, -11}, {1, 1, -9}, true},
      {"behind", id, {-1, -1, 9}, {1, 1, 11}, false},
      {"left of the view", id, {-40, -1, -11}, {-30, 1, -9}, false},
      {"across the left edge", id, {-40, -1, -11}, {-5, 1, -9}, true},
      {"past the far plane", id, {-1, -1, -130}, {1, 1, -110}, false},
      {"across the near plane", id, {-1, -1, -2}, {1, 1, 2}, true},
      {"above the view", id, {-1, 30, -11}, {1, 40, -9}, false},
      // The model matrix places the box: behind, turned round to the front.
      {"turned to the front", turned, {-1, -1, 9}, {1, 1, 11}, true},
      {"moved out of view",
       glm::translate(id, glm::vec3(0, 0, 50)),
       {-1, -1, -11},
       {1, 1, -9},
       false},
      {"in view unscaled", id, {1, -1, -11}, {2, 1, -9}, true},
      {"scaled out of view", glm::scale(id, glm::vec3(20, 1, 1)), {1, -1, -11}, {2, 1, -9}, false},
  };
  const Frustum view(Camera());
  for (const Case& c : cases)
    EXPECT_EQ(view.MaySee(c.model, c.min, c.max), c.seen) << c.name;
}

TEST(Frustum, WorksForAnOrthographicLightBox) {
  // Looking straight down needs an up vector other than y, or lookAt has no sideways axis. From y
  // = 20 the depth range 1 to 50 covers y = 19 down to -30.
  const glm::mat4 light = glm::ortho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f) *
                          glm::lookAt(glm::vec3(0, 20, 0), glm::vec3(0), glm::vec3(0, 0, -1));
  const Frustum box(light);
  EXPECT_TRUE(box.MaySee(glm::mat4(1), {-1, 0, -1}, {1, 2, 1}));
  // Straddles the edges at x = 10 and z = 10, so part of it is still inside.
  EXPECT_TRUE(box.MaySee(glm::mat4(1), {9, 0, 9}, {12, 1, 12}));
  EXPECT_FALSE(box.MaySee(glm::mat4(1), {11, 0, -1}, {13, 1, 1}));
  EXPECT_FALSE(box.MaySee(glm::mat4(1), {-1, -40, -1}, {1, -35, 1})) << "below the far plane";
}

}  // namespace
}  // namespace gridline
