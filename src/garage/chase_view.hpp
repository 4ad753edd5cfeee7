#pragma once

#include "platform/input/input.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// A view from just behind the player's car, for a desktop player: C switches between it and
// the follow camera's high view. Sits on the follow camera's object after its CameraControl,
// which keeps running underneath: switching back, the camera glides up to the high view.
class ChaseView : public Behaviour<ChaseView> {
 public:
  Key key = Key::C;
  float back = 11;  // m behind the car
  float up = 4.5f;  // m above it
  float ahead = 6;  // m ahead of the car, the point looked at
  bool chasing = false;

  void Start() override;
  void LateUpdate() override;

 private:
  Quat high_;  // the follow camera's own orientation
};

}  // namespace gridline
