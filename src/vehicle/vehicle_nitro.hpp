#pragma once

#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// On a car: a speed boost along the car's forward axis while a key is held (Acceleration, every
// physics step) or once per press (Impulse, a velocity change). Nothing happens at or above
// maxVelocity.
class VehicleNitro : public Behaviour<VehicleNitro> {
 public:
  enum class Mode { Acceleration = 0, Impulse = 1 };

  Mode mode = Mode::Acceleration;
  float value = 10;        // m/s^2 (Acceleration) or m/s (Impulse)
  float maxVelocity = 50;  // m/s, of the body's speed
  Key key = Key::N;
  ComponentRef<RigidBody> body;  // found when the component is enabled

  void OnEnable() override;
  void FixedUpdate() override;
  void Update() override;
  void RemapRefs(const RefRemap& remap) override { remap(body); }

 private:
  bool BelowTopSpeed() const;
};

}  // namespace gridline
