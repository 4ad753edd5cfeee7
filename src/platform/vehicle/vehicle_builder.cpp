#include "platform/vehicle/vehicle_builder.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline {

// Placeholder until the vehicle physics lands: a bare body, no wheels.
Object& BuildVehicle(Scene& scene, std::string name, const VehicleSettings&,
                     const VehicleGeometry& geometry, Object* parent) {
  Object& car = scene.CreateObject(std::move(name), parent);
  car.AddComponent<RigidBody>(geometry.mass);
  car.AddComponent<BoxCollider>(geometry.bodySize, geometry.bodyCenter);
  return car;
}

}  // namespace gridline
