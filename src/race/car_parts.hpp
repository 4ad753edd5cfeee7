#pragma once

#include <cstddef>
#include <vector>

#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIDriverController;
class AIRespawnController;
class DriverController;
class LapCounter;
class Object;
class RigidBody;
class VehiclePhysics;

// The components the race's watchers read from a car every frame, found once per car: a search
// of a car's components each frame for each watcher costs more than the watching.
struct CarParts {
  ObjectRef car;
  ComponentRef<LapCounter> counter;
  ComponentRef<RigidBody> body;
  ComponentRef<AIRespawnController> respawn;
  ComponentRef<AIDriverController> ai;
  ComponentRef<DriverController> driver;
  ComponentRef<VehiclePhysics> physics;
};

// The parts of the race's cars by grid slot, looked up again only when a slot holds another car.
class CarPartsBySlot {
 public:
  // The parts of the car in `slot`, or nullptr when there is none.
  const CarParts* At(std::size_t slot);

 private:
  std::vector<CarParts> slots_;
};

}  // namespace gridline
