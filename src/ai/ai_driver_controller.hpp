#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "ai/waypoint_tracker.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIMotorMapping;
class RigidBody;

// The obstacle-avoidance rule tables.
enum class SteeringMode { Cautious = 0, Tough = 1 };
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
  // Obstacle sensors: nine line probes fixed to the car, from `viewPoint` at its front.
  ObjectRef viewPoint;         // the probe origin; its height is used for every probe
  ObjectRef flWheel, frWheel;  // their sideways offsets place the front-left/right probes
  float oADistance = 10;       // m, reach of the three forward probes
  float oAWidth = 4;           // m, sideways reach of the diagonal probes
  float oASideDistance = 3;    // m, reach of the flank probes
  float oASideOffset = 1.5f;   // m, flank probe origins beside the car's centre
  float oASideFromMid = 1.5f;  // m, front and rear flank origins ahead of / behind the centre
  SteeringMode steeringMode = SteeringMode::Cautious;
  bool steerAbsolute = false;  // always steer with the full limit
  std::uint32_t visibleLayers = kAllLayers;

  // Run-time state (the progress fields are the tracker's).
  float m_maxSpeed = 0;  // above this (plus a margin) the driver brakes
  float m_currentSpeed = 0;
  bool m_isBraking = false;
  float m_currentMaxSteerAngle = 0;  // degrees
  float m_targetAngle = 0;           // degrees
  float currentAngle = 0;            // degrees, applied, before the limit
  float aiSteerAngle = 0;            // degrees, applied, after the limit
  float m_sqrDistanceToWpOa = 0;
  float m_sqrDistanceToWpNoOa = 0;
  bool m_backwardDriving = false;           // backing away requested
  bool m_isBackwardDriving = false;         // reversing now
  float m_leftRightDistanceLength = 0;      // length of a diagonal probe
  float m_leftRightSideDistanceLength = 0;  // length of a flank probe
  float m_frontDistanceLength = 0;          // length of a forward probe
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
    remap(viewPoint);
    remap(flWheel);
    remap(frWheel);
    remap(aiPreMotor);
    remap(vc);
    remap(vsi);
    remap(body_);
    for (ObjectRef* r : sensors_.all())
      remap(*r);
    // The copy's points are measured afresh: they may be other objects now.
    frontBox_ = probedBox_ = LocalBox{};
  }

  void StartWaypoints() { StartWaypointsIn(engine()); }
  void FillWaypointList() { FillWaypointListIn(engine()); }
  // The per-frame check: moves the target on once the car is near it or the two after it.
  void CheckWP();
  // The per-physics-step throttle and brake decision; runs AI afterwards.
  void SpeedControl();
  // The per-physics-step steering.
  void AI();
  // Obstacle avoidance on or off, with the switching radius that goes with it. A car that
  // started without avoidance has no sensors to switch on.
  void SwitchOaMode(bool useOa);

  // The nine probes: the avoidance angle (degrees, negative left) and whether any probe hit;
  // backing away, when something is close ahead, writes the motor command too.
  float ObstacleAvoidanceSteering(bool& hitsObject);
  // Whether any of the three forward probes hits.
  bool ObstacleAvoidanceFrontDetection();

 private:
  // The probe points, children of the car built at start.
  struct Sensors {
    ObjectRef left, right, centreRight, centreRightEnd, end, leftEnd, rightEnd;
    ObjectRef leftFront, leftFrontEnd, leftRear, leftRearEnd;
    ObjectRef rightFront, rightFrontEnd, rightRear, rightRearEnd;
    ObjectRef leftDirection, rightDirection;

    std::array<ObjectRef*, 17> all() {
      return {&left,          &right,         &centreRight,   &centreRightEnd, &end,
              &leftEnd,       &rightEnd,      &leftFront,     &leftFrontEnd,   &leftRear,
              &leftRearEnd,   &rightFront,    &rightFrontEnd, &rightRear,      &rightRearEnd,
              &leftDirection, &rightDirection};
    }
    // The points the three front probes run between, besides viewPoint.
    std::array<ObjectRef*, 5> front() { return {&end, &left, &leftEnd, &right, &rightEnd}; }
    // The points every probe runs between, besides viewPoint (the centre points only measure).
    std::array<ObjectRef*, 15> probed() {
      return {&left,          &right,        &end,          &leftEnd,       &rightEnd,
              &leftFront,     &leftFrontEnd, &leftRear,     &leftRearEnd,   &rightFront,
              &rightFrontEnd, &rightRear,    &rightRearEnd, &leftDirection, &rightDirection};
    }
  };
  void BuildSensors();
  // In a race the probes look only at the other cars of the grid (nothing else can be on the
  // road), and of those only at the cars within the probes' reach; a car with no race around
  // it probes the whole world.
  void CollectProbeTargets(bool frontOnly);
  // Distance from `from` to the first thing the probe towards `to` hits (at least 0.01: a hit
  // is never read as "nothing"); 0 when nothing is hit.
  float Probe(const ObjectRef& from, const ObjectRef& to);

  // The box of some probe points (with viewPoint) in the car's own frame; null when one is not
  // the car's own child. Measured again only when a point moved.
  struct LocalBox {
    Vec3 lo, hi;
    bool known = false;
    std::uint64_t version = ~std::uint64_t{0};  // of the points it was measured at
  };
  const LocalBox* ProbePointBox(std::span<ObjectRef* const> points, LocalBox& box);

  // The car's own body, found once (three reads a physics step otherwise search for it).
  const RigidBody* OwnBody();

  Sensors sensors_;
  ComponentRef<RigidBody> body_;
  std::vector<const RigidBody*> probeTargets_;
  bool probeTargetsOnly_ = false;
  LocalBox frontBox_, probedBox_;
};

}  // namespace gridline
