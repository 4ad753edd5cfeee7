#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {

// On a car: when the car is created, puts its four wheel colliders where its wheel meshes are
// and gives the front and rear pairs their radii. Missing references are skipped.
class SetWheelColliderSettings : public Behaviour<SetWheelColliderSettings> {
 public:
  ComponentRef<WheelCollider> flWheelCollider, frWheelCollider, rlWheelCollider, rrWheelCollider;
  ObjectRef flWheel, frWheel, rlWheel, rrWheel;
  float radiusFront = 0.3f;  // m
  float radiusBack = 0.3f;   // m

  void Awake() override;
  void RemapRefs(const RefRemap& remap) override;
};

}  // namespace gridline
