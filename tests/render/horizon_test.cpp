#include "render/horizon.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

namespace gridline {
namespace {

constexpr float kHalfHeight = 30;  // degrees: a 60° high view

glm::mat4 View(const glm::vec3& eye, float pitchDegrees, float rollDegrees = 0) {
  const float pitch = glm::radians(pitchDegrees);
  const glm::vec3 forward(0, std::sin(pitch), -std::cos(pitch));
  glm::mat4 view = glm::lookAt(eye, eye + forward, glm::vec3(0, 1, 0));
  view = glm::rotate(glm::mat4(1), glm::radians(rollDegrees), glm::vec3(0, 0, 1)) * view;
  return glm::perspective(glm::radians(2 * kHalfHeight), 16.0f / 9, 0.3f, 1000.0f) * view;
}

// Where the horizon crosses the screen's centre line for a camera pitched this much.
float Horizon(float pitchDegrees) {
  return -std::tan(glm::radians(pitchDegrees)) / std::tan(glm::radians(kHalfHeight));
}

struct Case {
  std::string name;
  float pitch, roll;
  float expected;  // NaN: any value at or above 1 (no sky)
};

TEST(SkyFloor, FollowsTheHorizonAcrossTheScreen) {
  const float none = std::nanf("");
  const std::vector<Case> cases = {
      {"level", 0, 0, Horizon(0)},         {"a little down", -20, 0, Horizon(-20)},
      {"a little up", 15, 0, Horizon(15)}, {"steeply down", -50, 0, none},
      {"straight down", -89.5f, 0, none},  {"steeply up: sky everywhere", 50, 0, -1},
      {"upside down", 0, 180, -1},
  };
  const glm::vec3 eye(3, 40, -7);
  for (const Case& c : cases) {
    const float floor = SkyFloor(View(eye, c.pitch, c.roll), eye);
    if (std::isnan(c.expected)) {
      EXPECT_GE(floor, 1) << c.name;
    } else {
      EXPECT_LE(floor, std::max(-1.0f, c.expected)) << c.name << ": sky cut off";
      EXPECT_NEAR(floor, std::max(-1.0f, c.expected), 0.02f) << c.name;
    }
  }
}

// A rolled camera has its horizon slanting across the screen: the floor is its lower end.
TEST(SkyFloor, ARolledViewKeepsTheLowerEndOfTheHorizon) {
  const glm::vec3 eye(0, 10, 0);
  const float level = SkyFloor(View(eye, 0), eye);
  const float rolled = SkyFloor(View(eye, 0, 10), eye);
  const float aspect = 16.0f / 9;
  // At the screen's edge the slant drops the horizon by tan(roll) × aspect.
  EXPECT_NEAR(level - rolled, std::tan(glm::radians(10.0f)) * aspect, 0.02f);
  EXPECT_LT(rolled, level);
}

}  // namespace
}  // namespace gridline
