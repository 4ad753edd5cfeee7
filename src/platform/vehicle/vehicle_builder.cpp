#include "platform/vehicle/vehicle_builder.hpp"

#include <algorithm>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline {
namespace {
constexpr float kGravity = 9.81f;  // m/s^2, for the resting sag of the springs
constexpr float kShellFriction = 0.1f;
}  // namespace

Object& BuildVehicle(Scene& scene, std::string name, const VehicleSettings& settings,
                     const VehicleGeometry& geometry, Object* parent) {
  Object& car = scene.CreateObject(std::move(name), parent);
  RigidBody& body = car.AddComponent<RigidBody>(geometry.mass);
  body.SetCenterOfMass(geometry.centerOfMass);
  // A slippery shell, so a car that scrapes the road in a dip or brushes a wall slides on
  // instead of being spun round by the scrape.
  car.AddComponent<BoxCollider>(geometry.bodySize, geometry.bodyCenter)
      .SetMaterial({kShellFriction, kShellFriction, 0});
  car.AddComponent<VehiclePhysics>(settings, geometry.frontWheelDrive);

  // Each axle carries its share of the weight by where the centre of mass sits between them;
  // the suspension tops are placed so that the wheel centres rest at wheelHeight under it.
  const float halfBase = geometry.wheelBase / 2;
  const float frontShare =
      geometry.wheelBase > 0
          ? std::clamp((geometry.centerOfMass.z + halfBase) / geometry.wheelBase, 0.0f, 1.0f)
          : 0.5f;
  struct Spot {
    const char* name;
    float x, z, share;
  };
  const float halfTrack = geometry.trackWidth / 2;
  const Spot spots[] = {{"WheelFL", -halfTrack, halfBase, frontShare},
                        {"WheelFR", halfTrack, halfBase, frontShare},
                        {"WheelRL", -halfTrack, -halfBase, 1 - frontShare},
                        {"WheelRR", halfTrack, -halfBase, 1 - frontShare}};
  for (const Spot& spot : spots) {
    const float load = geometry.mass * kGravity * spot.share / 2;
    const float sag = geometry.suspensionStiffness > 0 ? load / geometry.suspensionStiffness
                                                       : geometry.suspensionDistance;
    const float extension =
        geometry.suspensionDistance - std::min(sag, geometry.suspensionDistance);
    Object& w = scene.CreateObject(spot.name, &car);
    w.transform().SetLocalPosition({spot.x, geometry.wheelHeight + extension, spot.z});
    WheelCollider& wheel =
        w.AddComponent<WheelCollider>(geometry.wheelRadius, geometry.suspensionDistance);
    wheel.SetSuspensionStiffness(geometry.suspensionStiffness);
    wheel.SetSuspensionDamping(geometry.suspensionDamping);
  }
  return car;
}

}  // namespace gridline
