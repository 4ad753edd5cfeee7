#pragma once

#include <span>

#include "platform/math/vec3.hpp"
#include "platform/physics/body_dynamics.hpp"
#include "platform/vehicle/vehicle_settings.hpp"
#include "platform/vehicle/wheel_contact.hpp"
#include "platform/vehicle/wheel_friction_curve.hpp"

namespace gridline {

// A car for one step of its tyres: its body, how it drives and its pedals (clamped as
// VehiclePhysics clamps them).
struct TyreCar {
  BodyDynamics body;
  Vec3 forward{0, 0, 1};  // unit, world: the car's forward axis
  VehicleSettings settings;
  float throttle = 0;   // -1 (reverse) .. 1
  float brake = 0;      // 0 .. 1
  float handbrake = 0;  // 0 .. 1
  float dt = 0.02f;     // s, the step
};

// One enabled wheel of the car.
struct TyreWheel {
  bool front = false;    // front axle: the larger brake share, no handbrake, less sideways grip
  bool driven = false;   // shares the drive with the other grounded driven wheels
  float radius = 0.34f;  // m
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  WheelContact contact;  // this step's cast, before the tyres
  Vec3 groundVelocity;   // m/s, world: the ground under the tyre, when it moves
};

// What the step made of one wheel.
struct TyreResult {
  float motorTorque = 0;  // N·m at the axle: its share of the drive, after traction control
  float brakeTorque = 0;  // N·m at the axle, handbrake included
  // A grounded wheel's tyre; zero for a wheel in the air.
  float forwardSlip = 0;    // as WheelContact::forwardSlip
  float sidewaysSlip = 0;   // as WheelContact::sidewaysSlip
  float load = 0;           // N: the suspension's, with the bump stop's push
  float sidewaysForce = 0;  // N, size of the sideways force
  float surfaceSpeed = 0;   // m/s the tyre turns at over the ground (faster when it spins)
  Vec3 groundForce;         // N, world, at the contact point: the push back on a moving ground

  // The solve's own numbers for a grounded tyre, kept here so a step needs no room of its own:
  // lever arm from the centre of mass (m), the suspension and drive force (N), effective masses
  // (kg), impulse bounds and impulses (N·s) along rolling, sideways and normal directions, and
  // the speed (m/s) a bottomed-out suspension pushes out at.
  Vec3 arm, knownForce;
  // The impulse rows, rolling, sideways and normal: each one's direction, the arm's turn about
  // it, what a unit impulse along it does to the body's velocity and spin, and the ground's speed
  // along it. Worked out once a step, so the iterations only add.
  struct Row {
    Vec3 dir, turn, linear, angular;
    float groundSpeed = 0;
  };
  Row forwardRow, sidewaysRow, normalRow;
  float massForward = 0, massSideways = 0, massNormal = 0;
  float boundForward = 0, boundSideways = 0;
  float jForward = 0, jSideways = 0, jNormal = 0;
  float bumpBias = 0;
};

// The push of all the tyres together on the body, world space.
struct TyreForces {
  Vec3 force;   // N, at the centre of mass
  Vec3 torque;  // N·m
};

// One physics step of a car's tyres: the drive, traction control, top-speed limiter and brakes
// shared over the wheels, each grounded tyre's grip from its load and friction curves, then
// sequential impulses that take out what the grip allows of every contact patch's sliding in
// the velocities the step would end with. `results` has one slot per wheel, in `wheels`' order.
// docs/vehicle.md has the model.
TyreForces SolveTyres(const TyreCar& car, std::span<const TyreWheel> wheels,
                      std::span<TyreResult> results);

}  // namespace gridline
