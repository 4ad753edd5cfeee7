#pragma once

#include <cmath>
#include <ostream>

#include "physics_fixture.hpp"
#include "platform/vehicle/vehicle_builder.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "platform/vehicle/wheel_collider.hpp"

namespace gridline::testing {

// One car's content, as the tables of the vehicle tests run it.
struct CarCase {
  const char* name;
  VehicleSettings settings;
  VehicleGeometry geometry;
  friend void PrintTo(const CarCase& c, std::ostream* os) { *os << c.name; }
};

// Small, light and quick off the line.
inline CarCase LightCar() {
  CarCase c{"light", {}, {}};
  c.settings.maxForwardSpeed = 50;
  c.settings.maxReverseSpeed = 15;
  c.settings.maxDriveForce = 7000;
  c.settings.driveCurveShape = 0.9f;
  c.settings.brakeForce = 9000;
  c.settings.tyreFriction = 1.1f;
  c.settings.tractionControl = 0.8f;
  c.settings.aeroDrag = 0.3f;
  c.settings.maxSteerAngle = 34;
  c.settings.highSpeedSteerAngle = 10;
  c.geometry.mass = 850;
  c.geometry.bodySize = {1.6f, 0.8f, 3.6f};
  c.geometry.bodyCenter = {0, 0.72f, 0};
  c.geometry.centerOfMass = {0, 0.3f, 0.1f};
  c.geometry.wheelBase = 2.3f;
  c.geometry.trackWidth = 1.4f;
  c.geometry.wheelRadius = 0.3f;
  c.geometry.wheelHeight = 0.31f;
  c.geometry.suspensionDistance = 0.2f;
  c.geometry.suspensionStiffness = 26000;
  c.geometry.suspensionDamping = 3200;
  c.geometry.frontWheelDrive = true;
  return c;
}

// The defaults of the shared settings types, with the body raised to the ground clearance
// of the car catalogue (the default box hangs 9 cm over the road and scrapes in dips).
inline CarCase MidCar() {
  CarCase c{"mid", {}, {}};
  c.geometry.bodyCenter = {0, 0.76f, 0};
  return c;
}

// Heavy and fast, with a lazy drive curve and little traction control.
inline CarCase HeavyCar() {
  CarCase c{"heavy", {}, {}};
  c.settings.maxForwardSpeed = 110;
  c.settings.maxReverseSpeed = 25;
  c.settings.maxDriveForce = 15000;
  c.settings.driveCurveShape = 0.4f;
  c.settings.brakeForce = 19000;
  c.settings.tyreFriction = 1.0f;
  c.settings.tractionControl = 0.2f;
  c.settings.aeroDrag = 0.45f;
  c.settings.maxSteerAngle = 30;
  c.settings.highSpeedSteerAngle = 6;
  c.geometry.mass = 1900;
  c.geometry.bodySize = {1.95f, 1.0f, 4.8f};
  c.geometry.bodyCenter = {0, 0.85f, 0};
  c.geometry.centerOfMass = {0, 0.42f, -0.1f};
  c.geometry.wheelBase = 2.95f;
  c.geometry.trackWidth = 1.7f;
  c.geometry.wheelRadius = 0.37f;
  c.geometry.wheelHeight = 0.38f;
  c.geometry.suspensionDistance = 0.28f;
  c.geometry.suspensionStiffness = 52000;
  c.geometry.suspensionDamping = 7000;
  return c;
}

// Light, powerful and rear-driven: the one most tempted to swing its tail out.
inline CarCase SportyCar() {
  CarCase c{"sporty", {}, {}};
  c.settings.maxForwardSpeed = 80;
  c.settings.maxDriveForce = 17500;
  c.settings.driveCurveShape = 0.95f;
  c.settings.brakeForce = 18000;
  c.settings.tractionControl = 0.3f;
  c.settings.aeroDrag = 0.22f;
  c.settings.maxSteerAngle = 30;
  c.settings.highSpeedSteerAngle = 8;
  c.geometry.mass = 1250;
  c.geometry.bodySize = {1.8f, 0.85f, 4.3f};
  c.geometry.bodyCenter = {0, 0.76f, 0};
  c.geometry.centerOfMass = {0, 0.39f, 0.05f};
  c.geometry.wheelBase = 2.75f;
  c.geometry.trackWidth = 1.64f;
  c.geometry.wheelRadius = 0.34f;
  c.geometry.wheelHeight = 0.35f;
  c.geometry.suspensionStiffness = 35000;
  c.geometry.suspensionDamping = 4500;
  return c;
}

struct VehicleFixture : PhysicsFixture {
  // A flat mesh 6 km square at y = 0: room to reach any top speed.
  Object& FlatGround(PhysicsMaterial material = {}) {
    Object& g = engine.CreateObject("Ground");
    g.AddComponent<MeshCollider>(FlatMesh(3000)).SetMaterial(material);
    return g;
  }

  Object& Car(const CarCase& c, Vec3 position = {}, float yawDegrees = 0,
              const char* name = "Car") {
    Object& car = BuildVehicle(scene(), name, c.settings, c.geometry);
    car.transform().SetPositionAndRotation(position, Quat::Euler(0, yawDegrees, 0));
    return car;
  }

  // Runs steps until `done` or `seconds` of simulated time; true when done.
  template <class Fn>
  bool StepUntil(Fn&& done, float seconds) {
    const int steps = static_cast<int>(seconds / kFixedStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
      Frame();
      if (done()) return true;
    }
    return false;
  }
};

inline VehiclePhysics& Physics(Object& car) {
  return *car.GetComponent<VehiclePhysics>();
}

inline WheelCollider& Wheel(Object& car, const char* name) {
  return *car.FindChild(name)->GetComponent<WheelCollider>();
}

inline int GroundedWheels(Object& car) {
  int n = 0;
  for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"})
    n += Wheel(car, w).isGrounded() ? 1 : 0;
  return n;
}

}  // namespace gridline::testing
