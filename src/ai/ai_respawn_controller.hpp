#pragma once

#include "ai/ai_driver_controller.hpp"
#include "ai/driver_controller.hpp"
#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Puts a stuck or lost car back on the track: a car that has not left a small radius within
// `timeTillRespawn` seconds, or that its tracker reports lost, is placed on the waypoint it is
// heading for (or the one before, when another car is near that one), above the ground, facing
// along the track, with its rotation held still for a moment.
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
  // Tallies for race reports (nothing in the race reads them): respawns begun, and how many of
  // them put the car somewhere (the others found both candidate waypoints held by other cars).
  int respawnCount = 0;
  int respawnMovedCount = 0;

  void Start() override;
  void Update() override;

  // Respawns unless a respawn is already under way.
  void StartRespawn();
  void Respawn();
  // Holds the body's rotation and stops it for `seconds`; a kinematic body is left alone.
  void Freeze(float seconds);
  // The stuck check of one frame; false once the car has stayed put too long.
  bool IsCorrectMoving();

  // The waypoint list of the tracker that drives this car: the same list, not a copy.
  const std::vector<ObjectRef>* waypoints() const;

  void RemapRefs(const RefRemap& remap) override {
    remap(currentRespawnPoint);
    remap(aiDriverControllerScript);
    remap(DriverControllerScript);
  }

 private:
  bool AIDrivenCar() const { return DriverControllerScript && DriverControllerScript->AIDriven; }
  int TrackerWaypoint() const;
};

}  // namespace gridline
