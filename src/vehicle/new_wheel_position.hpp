#pragma once

#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

// On a visual wheel: every frame, sits the wheel on the ground under its wheel collider, or
// hangs it at full suspension travel in the air. Over a trigger volume (a gate) it stays where
// it is rather than climbing onto the volume's invisible surface.
class NewWheelPosition : public Behaviour<NewWheelPosition> {
 public:
  ComponentRef<WheelCollider> WheelCol;
  Vec3 newPos;  // m, world: where the wheel was put this frame

  void Update() override;
  void RemapRefs(const RefRemap& remap) override { remap(WheelCol); }
};

}  // namespace gridline
