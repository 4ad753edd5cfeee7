#pragma once

#include "platform/graphics/color.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// The view the window draws the scene from: its object's position, looking along its forward
// axis. The first enabled camera of the active scene is the one drawn.
class Camera : public Behaviour<Camera> {
 public:
  float fieldOfView = 55;  // degrees, vertical
  float nearClip = 0.3f;   // m
  float farClip = 1500;    // m
  Color skyTop{0.33f, 0.55f, 0.85f, 1};
  Color skyHorizon{0.78f, 0.86f, 0.93f, 1};
};

}  // namespace gridline
