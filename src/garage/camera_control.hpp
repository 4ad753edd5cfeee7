#pragma once

#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// The race's follow camera: trails the player's car at a fixed offset, smoothed, without ever
// turning (its orientation is the scene's).
class CameraControl : public Behaviour<CameraControl> {
 public:
  // The followed point: the "ViewPoint" child of the car tagged "Player". Shared by every
  // camera and kept across scenes; a destroyed target counts as none and is searched for again
  // every frame, which also picks up a car that is spawned late, as in online races.
  static inline ObjectRef target;

  // Offset of the camera from the target (m).
  float dx = -39;
  float dy = 53;
  float dz = -36;
  float smoothTime = 0.25f;  // s
  Vec3 velocity;             // smoothing state, kept from frame to frame

  void Start() override;
  // After the frame's updates, so the camera sees where the car ended up.
  void LateUpdate() override;

 private:
  void FindTarget();
};

}  // namespace gridline
