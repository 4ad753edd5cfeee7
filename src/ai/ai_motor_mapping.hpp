#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIDriverMotor;
class VehiclePhysics;

// Between the AI driver and the input bridge: the driver writes steer, motor and brake
// commands here and every frame they are mapped to what the bridge reads in its step. When
// created it hands the car's steering and speed limits to the driver.
class AIMotorMapping : public Behaviour<AIMotorMapping> {
 public:
  // The driver's commands.
  float steerInput = 0;  // -1 full left .. 1 full right
  float motorInput = 0;  // > 0 forward, 0 lets off, < 0 reverse
  float brakeInput = 0;  // 0 or 1
  // True: feed the input bridge; false: pass the commands on to the wheel animation.
  bool usingAIDriverMotor = true;
  // What the bridge reads.
  float _steerInput = 0;
  float _brakeInput = 0;
  float _motorInput = 0;  // negated motor: < 0 drive, > 0 reverse
  float steerMax = 0;     // degrees, the car's maximum steer angle
  float speedMax = 0;     // the car's maximum forward speed
  ComponentRef<AIDriverMotor> aIDriverMotor;
  ComponentRef<VehiclePhysics> vcontroller;

  void Awake() override { CaptureLimits(); }
  // Runs during a pause too: harmless, the bridge does not read it then.
  void Update() override { MapCommands(); }

  void CaptureLimits();
  void MapCommands();

  void RemapRefs(const RefRemap& remap) override {
    remap(aIDriverMotor);
    remap(vcontroller);
  }
};

}  // namespace gridline
