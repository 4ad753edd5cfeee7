#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Spins a decoration about an axis of its own. The turn is a fixed angle per frame, not per
// second: the decorations were tuned that way, so a higher frame rate spins them faster.
class RotatingScript : public Behaviour<RotatingScript> {
 public:
  // The axis in the object's own space; need not be of unit length.
  float xRotation = 0;
  float yRotation = 0;
  float zRotation = 0;
  float SpeedRotation = 5;  // degrees per frame

  void Update() override;
};

}  // namespace gridline
