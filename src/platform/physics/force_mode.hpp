#pragma once

namespace gridline {

// How RigidBody::AddForce and friends read their vector.
enum class ForceMode {
  Force,           // N, applied over the next step: dv = F / m * dt
  Acceleration,    // m/s^2, applied over the next step, mass ignored: dv = a * dt
  Impulse,         // N*s, applied at once: dv = J / m
  VelocityChange,  // m/s, applied at once, mass ignored
};

}  // namespace gridline
