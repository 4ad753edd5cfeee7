#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

// A 3×3 matrix as its rows.
struct Matrix3Rows {
  Vec3 row0, row1, row2;

  Vec3 operator*(Vec3 v) const { return {Dot(row0, v), Dot(row1, v), Dot(row2, v)}; }
};

// How a dynamic body stands and answers impulses at one moment, for code that solves contacts
// against it on its own (the car's tyres). World space throughout.
struct BodyDynamics {
  float inverseMass = 0;        // 1/kg; 0: nothing moves it
  Matrix3Rows inverseInertia;   // 1/(kg·m²), about the centre of mass
  Vec3 linearFactor{1, 1, 1};   // per axis: 0 locks movement along it, 1 is free
  Vec3 angularFactor{1, 1, 1};  // per axis: 0 locks turning about it (a frozen rotation: all 0)
  Vec3 centerOfMass;            // m
  Vec3 velocity;                // m/s, of the centre of mass
  Vec3 angularVelocity;         // rad/s
  Vec3 gravity;                 // m/s², what the body falls with (zero when it ignores gravity)
};

}  // namespace gridline
