#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIMotorMapping;
class VehiclePhysics;

// The one place where driving commands reach a car's VehiclePhysics. Every physics step it
// turns the player's touch controls or the AI's mapped commands into steer, throttle and
// brake, applies the trackers' brake assistance and turns a held brake into reverse near
// standstill. The player only steers and brakes; the car accelerates by itself.
class VehicleStandardInput : public Behaviour<VehicleStandardInput> {
 public:
  ComponentRef<VehiclePhysics> target;      // filled by ZEnable when empty
  bool continuousForwardAndReverse = true;  // false: reverse with the control keys
  bool AIDriven = true;
  ComponentRef<AIMotorMapping> mmapping;  // filled by ZEnable
  float helpBrake = 0;                    // one-shot brake request, cleared when used

  // Puts the car in AI or player mode, as its AIMotorMapping says, and switches its driving
  // components to match. Call before the car's first physics step.
  void ZEnable();

  void FixedUpdate() override;

  void RemapRefs(const RefRemap& remap) override {
    remap(target);
    remap(mmapping);
  }
};

}  // namespace gridline
