#pragma once

#include <string>

#include "platform/vehicle/vehicle_settings.hpp"

namespace gridline {

class Object;
class Scene;

// Builds a drivable car object tree: the root with a RigidBody, the body's BoxCollider and
// VehiclePhysics, and four wheel objects ("WheelFL", "WheelFR", "WheelRL", "WheelRR") with
// their WheelColliders. The game adds its own components to the root afterwards.
Object& BuildVehicle(Scene& scene, std::string name, const VehicleSettings& settings,
                     const VehicleGeometry& geometry, Object* parent = nullptr);

}  // namespace gridline
