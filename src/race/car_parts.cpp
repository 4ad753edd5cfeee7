/*
 * Looks a car up by grid slot in the CarDriver instance on each call, but searches its components
 * only when the object there differs from the remembered one.
 */
#include "race/car_parts.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/lap_counter.hpp"

namespace gridline {

const CarParts* CarPartsBySlot::At(std::size_t slot) {
  if (!CarDriver::instance || slot >= CarDriver::instance->cars.size()) return nullptr;
  Object* car = CarDriver::instance->cars[slot].get();
  if (!car) return nullptr;
  // Growing may move the storage, so a pointer returned earlier, even for another slot, may
  // dangle; use it before the next call.
  if (slots_.size() <= slot) slots_.resize(slot + 1);
  CarParts& p = slots_[slot];
  if (p.car.get() != car) {
    p.car = car;
    p.counter = car->GetComponent<LapCounter>();
    p.body = car->GetComponent<RigidBody>();
    p.respawn = car->GetComponent<AIRespawnController>();
    p.ai = car->GetComponent<AIDriverController>();
    p.driver = car->GetComponent<DriverController>();
    p.physics = car->GetComponent<VehiclePhysics>();
  }
  return &p;
}

}  // namespace gridline
