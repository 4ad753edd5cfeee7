#pragma once

#include "ai/ai_driver_controller.hpp"
#include "ai/driver_controller.hpp"
#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Puts a stuck or lost car back on the track. So far it holds its settings and the state of
// the stuck check; the check and the respawn itself build on these.
class AIRespawnController : public Behaviour<AIRespawnController> {
 public:
  int id = -1;                // the car's network object id online; -1 offline
  float heightOffset = 2;     // m above the waypoint the car is put back at
  float timeTillRespawn = 5;  // s a car may stay within the stuck radius
  bool isStartingRespawn = false;
  ObjectRef currentRespawnPoint;
  ComponentRef<AIDriverController> aiDriverControllerScript;
  ComponentRef<DriverController> DriverControllerScript;
  Vec3 com_old_pos{0, 100, 0};  // reference position of the stuck check
  float n_same_pos = -2;        // s spent within the stuck radius of com_old_pos

  void RemapRefs(const RefRemap& remap) override {
    remap(currentRespawnPoint);
    remap(aiDriverControllerScript);
    remap(DriverControllerScript);
  }
};

}  // namespace gridline
