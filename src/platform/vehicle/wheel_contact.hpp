#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

// A wheel's contact with the ground as of its last suspension cast, and what the car's tyres
// made of it when they were last solved. World space. In the air: not grounded, load, speeds
// and slips zero.
struct WheelContact {
  bool grounded = false;
  Vec3 point;              // m: where the ray met the ground
  Vec3 normal;             // unit: the ground's normal there
  Vec3 forward;            // unit: the wheel's rolling direction along the ground
  Vec3 sideways;           // unit: to the wheel's right along the ground
  float overTravel = 0;    // m the ground reaches above full compression (the bump stop)
  float rollingSpeed = 0;  // m/s of the tyre over the ground along `forward`, before the tyres
  float sideSpeed = 0;     // m/s along `sideways`
  // N along the normal: the spring and damper; once the tyres are solved, with the bump stop's
  // push added.
  float load = 0;
  // The tyres' answer. Longitudinal: the slip of a spinning driven wheel, signed. Sideways:
  // sideways over rolling speed (tangent of the slip angle), signed.
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  // N, the size of the tyre's sideways force at the last solve: the next step's cornering takes
  // this share of the grip before drive and brakes get theirs.
  float sidewaysForce = 0;
};

}  // namespace gridline
