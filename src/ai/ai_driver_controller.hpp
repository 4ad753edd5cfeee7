#pragma once

#include "ai/waypoint_tracker.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIMotorMapping;
class VehiclePhysics;
class VehicleStandardInput;

// The pure arithmetic of the driver, kept apart so it can be checked without a car.
namespace ai_driver {

// The speed measure the driver works with: twice the body's speed in m/s, rounded to the
// nearest integer with halves to the even one.
float SpeedMeasure(float metresPerSecond);
// Steering limit at `speed`: falls linearly from `steerAngle` at standstill to `hsSteerAngle`
// at `calcMaxSpeed` and stays there above it. A zero reference speed counts as "at top speed".
float MaxSteerAngle(float speed, float calcMaxSpeed, float steerAngle, float hsSteerAngle);
// Degrees a target at local (x, z) lies off the car's nose; positive to the right.
float WaypointAngle(float localX, float localZ);
// `current` moved towards `target` by at most `maxDelta`, without overshooting.
float MoveTowards(float current, float target, float maxDelta);
// Physics steps of brake assistance a new target waypoint with this speed hint asks for.
int BrakeSteps(int waypointSpeed);
// Whether target index `current` of a chain of `count` lies on the final stretch of the lap.
bool OnFinalStretch(int current, int count);

}  // namespace ai_driver

// The computer driver of an opponent car. Every frame it checks whether the car has reached
// its target on the waypoint chain and moves the target on; every physics step it picks
// throttle and brake from the car's speed and steers towards the target, turning gradually
// and narrowing the steering range as speed rises. Its commands go to the car's
// AIMotorMapping, brake assistance to its VehicleStandardInput.
class AIDriverController : public Behaviour<AIDriverController>, public WaypointTracker {
 public:
  // Settings.
  float m_calcMaxSpeed = 200;  // reference top speed; the car's own when its mapping says so
  float steerAngle = 20;       // degrees, steering limit at standstill
  float hsSteerAngle = 5;      // degrees, steering limit at the reference top speed
  float steeringSpeed = 100;   // degrees per second the applied steering follows the target
  float aiSpeedPedal = 3;      // throttle strength; the driver sends 0.6 of it
  bool useObstacleAvoidance = true;
  bool onlyStoppingWhileOa = false;
  float roadMaxWidth = 28;        // m, switching radius while avoiding an obstacle
  float wpContactAreaRadius = 3;  // m, switching radius while following with avoidance on

  // Run-time state.
  int prevWaypoint = 0;  // index of the waypoint passed last
  float wpTime = 0;      // s spent far from the track
  bool lapdone = false;  // on the lap's final stretch; the lap counter clears it
  int nBrakes = 0;       // physics steps of brake assistance still to request
  float m_maxSpeed = 0;  // above this (plus a margin) the driver brakes
  float m_currentSpeed = 0;
  bool m_isBraking = false;
  float m_currentMaxSteerAngle = 0;  // degrees
  float m_targetAngle = 0;           // degrees
  float currentAngle = 0;            // degrees, applied, before the limit
  float aiSteerAngle = 0;            // degrees, applied, after the limit
  // Squared distances to the centre-line points of the target and the two after it; the
  // ranking reads them.
  float sqrMagnitude = 0, sqrMagnitude1 = 0, sqrMagnitude2 = 0;
  float m_sqrDistanceToWpOa = 0;
  float m_sqrDistanceToWpNoOa = 0;
  ComponentRef<AIMotorMapping> aiPreMotor;
  ComponentRef<VehiclePhysics> vc;
  ComponentRef<VehicleStandardInput> vsi;

  // Shared by every AI car: the switching radius (squared) and the distance (squared) beyond
  // which a car counts as off the track.
  static inline float m_sqrDistanceToWaypoint = 1200;
  static inline float max_sqrDistanceToWaypoint = 36000;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void RemapRefs(const RefRemap& remap) override {
    remap(waypoints);
    remap(aiPreMotor);
    remap(vc);
    remap(vsi);
  }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
  // Targets the next waypoint and takes its brake hint; flags the lap's final stretch.
  void NextWaypoint();
  // The per-frame check: moves the target on once the car is near it or the two after it.
  void CheckWP();
  // The per-physics-step throttle and brake decision; runs AI afterwards.
  void SpeedControl();
  // The per-physics-step steering.
  void AI();
  // Obstacle avoidance on or off; the sensors are not built yet, so only the flag changes.
  void SwitchOaMode(bool useOa) { useObstacleAvoidance = useOa; }
};

}  // namespace gridline
