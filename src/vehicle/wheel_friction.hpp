#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

// On a wheel collider's object: every physics step the wheel stands on something, its forward
// and sideways grip (the friction curves' stiffness) become the static friction of the surface's
// material. In the air the wheel keeps the grip of the last surface.
class WheelFriction : public Behaviour<WheelFriction> {
 public:
  ComponentRef<WheelCollider> wheel;  // found when the component starts

  void Start() override;
  void FixedUpdate() override;
  void RemapRefs(const RefRemap& remap) override { remap(wheel); }
};

}  // namespace gridline
