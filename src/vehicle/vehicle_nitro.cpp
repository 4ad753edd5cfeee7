/*
 * Adds forward force to a car's body while the key allows it, the mode deciding which callback
 * acts.
 */
#include "vehicle/vehicle_nitro.hpp"

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void VehicleNitro::OnEnable() {
  body = ComponentRef<RigidBody>(object().GetComponent<RigidBody>());
}

// Tested before the force, not after: an impulse of 10 at 49 m/s forward still ends near 59.
bool VehicleNitro::BelowTopSpeed() const {
  return Magnitude(body->velocity()) < maxVelocity;
}

void VehicleNitro::FixedUpdate() {
  if (mode != Mode::Acceleration || !body) return;
  if (!engine().input().GetKey(key) || !BelowTopSpeed()) return;
  body->AddForce(transform().forward() * value, ForceMode::Acceleration);
}

void VehicleNitro::Update() {
  if (mode != Mode::Impulse || !body) return;
  if (!engine().input().GetKeyDown(key) || !BelowTopSpeed()) return;
  body->AddForce(transform().forward() * value, ForceMode::VelocityChange);
}

}  // namespace gridline
