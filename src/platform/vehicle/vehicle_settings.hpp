#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

// Speeds of the vehicle layer are in km/h, the unit the car content's top speeds use; every
// other quantity is SI (m, s, kg, N).
inline constexpr float kKmhPerMps = 3.6f;
// km/h: a top speed set below this counts as this, the least worth driving to.
inline constexpr float kMinTopSpeed = 0.1f;

// What a car's VehiclePhysics drives with. The game reads and writes these at run time (tuning,
// handicap, the finish slow-down); each change takes effect on the next physics step.
struct VehicleSettings {
  float maxForwardSpeed = 60;     // km/h, top speed when driving forward
  float maxReverseSpeed = 20;     // km/h
  float maxDriveForce = 9000;     // N, total drive force at the driven wheels from standstill
  float driveCurveShape = 0.7f;   // 0.3..1: how long the drive force holds up as speed rises;
                                  // higher accelerates harder near top speed
  float brakeForce = 12000;       // N, total at full brake input
  float tyreFriction = 1.0f;      // grip multiplier of all four tyres
  float tractionControl = 0.5f;   // 0..1: share of wheel spin that is cut from the drive force
  float aeroDrag = 0.35f;         // N per (m/s)^2
  float maxSteerAngle = 32;       // degrees at the front wheels at low speed
  float highSpeedSteerAngle = 8;  // degrees at top speed (steering narrows with speed)
};

// The car's body and wheels, in the car's own space (x right, y up, z forward), metres.
struct VehicleGeometry {
  float mass = 1200;                   // kg
  Vec3 bodySize{1.8f, 0.9f, 4.2f};     // m, box collider of the body
  Vec3 bodyCenter{0, 0.78f, 0};        // m, centre of the body box above the car's origin; its
                                       // floor clears the road by about a third of a metre
  Vec3 centerOfMass{0, 0.35f, 0.05f};  // m
  float wheelBase = 2.6f;              // m, front axle to rear axle
  float trackWidth = 1.6f;             // m, left wheel centre to right wheel centre
  float wheelRadius = 0.34f;           // m
  float wheelHeight = 0.35f;           // m, wheel centres above the car's origin at rest
  float suspensionDistance = 0.25f;    // m, travel of each wheel
  float suspensionStiffness = 35000;   // N/m per wheel
  float suspensionDamping = 4500;      // N s/m per wheel
  bool frontWheelDrive = false;        // false: the rear wheels drive
};

}  // namespace gridline
