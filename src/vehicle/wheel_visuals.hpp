#pragma once

#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

// On a car: every frame, after the physics, puts each drawn wheel where its wheel collider
// holds it: dropped by the suspension, turned by the steering and spun by the wheel's rpm.
// The drawn wheels carry no colliders, so moving them changes nothing the physics sees.
class WheelVisuals : public Behaviour<WheelVisuals> {
 public:
  struct Wheel {
    ComponentRef<WheelCollider> collider;
    ObjectRef mesh;  // the drawn wheel, centred on its axle; what hangs under it rides along
  };
  std::vector<Wheel> wheels;

  void LateUpdate() override;
  void RemapRefs(const RefRemap& remap) override {
    for (Wheel& w : wheels) {
      remap(w.collider);
      remap(w.mesh);
    }
  }
};

}  // namespace gridline
