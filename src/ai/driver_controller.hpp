#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIRespawnController;
class VehiclePhysics;
class VehicleStandardInput;

// Follows a human-driven car along its waypoint chain as the AI driver follows its own, without
// steering it: the progress the lap counter and the live rank read, the brake assistance the
// waypoints' hints ask for, and the "Wrong" warning, then a respawn, for a car that has left
// the track. On a remote player's car it only tracks progress.
class DriverController : public Behaviour<DriverController>, public WaypointTracker {
 public:
  DriverController() { brakeStepsPerHint_ = 0.5f; }

  int cindex = 0;   // the car's grid slot; not read here
  ObjectRef wrong;  // the warning, "Wrong" under "/Canvas"
  ComponentRef<VehiclePhysics> vc;
  ComponentRef<VehicleStandardInput> vsi;

  // Shared by every human driver's tracker, apart from the AI's pair: the switching radius and
  // the distance beyond which the car counts as off the track (both squared).
  static constexpr float m_sqrDistanceToWaypoint = 1200;
  static constexpr float max_sqrDistanceToWaypoint = 36000;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void RemapRefs(const RefRemap& remap) override {
    remap(waypoints);
    remap(wrong);
    remap(vc);
    remap(vsi);
    remap(respawn_);
  }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
  // The per-frame check: progress, then the off-track warning and respawn.
  void CheckWP();
  // A remote player put this car back at waypoint `wp`.
  void SetWaypoint(int wp);

 private:
  void ShowWrong(bool visible);

  ComponentRef<AIRespawnController> respawn_;
};

}  // namespace gridline
