// The small wheel components of the game: collider placement, surface grip, visual wheels and
// the boost key.
#include <gtest/gtest.h>

#include <sstream>

#include "../platform/vehicle_fixture.hpp"
#include "vehicle/new_wheel_position.hpp"
#include "vehicle/set_wheel_collider_settings.hpp"
#include "vehicle/vehicle_nitro.hpp"
#include "vehicle/wheel_friction.hpp"

namespace gridline::testing {
namespace {

// Checks four small components on cars and bodies built by the vehicle fixture, stepping the
// physics and reading back the result. WheelFriction copies the ground's static friction to its
// wheel, NewWheelPosition moves a visual wheel to where its collider's wheel stands, VehicleNitro
// adds speed while or when a key is pressed, and SetWheelColliderSettings moves colliders to the
// wheel meshes. References and modes are set before the component first runs, either ahead of the
// first step or while the car is inactive.
const char* const kWheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};

// ---- WheelFriction -------------------------------------------------------------------------

struct SurfaceCase {
  const char* name;
  float staticFriction;
  friend void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }
};

// Each surface becomes its own test, with a new fixture and its own ground.
class WheelFrictionSurfaces : public ::testing::TestWithParam<SurfaceCase> {};
INSTANTIATE_TEST_SUITE_P(Surfaces, WheelFrictionSurfaces,
                         ::testing::Values(SurfaceCase{"Verge", 0.6f}, SurfaceCase{"Road", 1.0f},
                                           SurfaceCase{"Ice", 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ground's other values, 0.5 and 0, differ from the static friction in all three cases, so
// grip taken from the wrong one would fail. The static friction must arrive as the stiffness of
// both the forward and the sideways curve.
TEST_P(WheelFrictionSurfaces, GripFollowsTheSurfaceAndIsKeptInTheAir) {
  const float s = GetParam().staticFriction;
  VehicleFixture f;
  f.FlatGround({s, 0.5f, 0});
  Object& car = f.Car(MidCar(), {0, 0.02f, 0});
  // One component per wheel, because each works on the wheel of the object it sits on.
  for (const char* w : kWheels)
    car.FindChild(w)->AddComponent<WheelFriction>();
  f.Steps(3);
  for (const char* w : kWheels) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(Wheel(car, w).isGrounded());
    EXPECT_FLOAT_EQ(Wheel(car, w).forwardFriction().stiffness, s);
    EXPECT_FLOAT_EQ(Wheel(car, w).sidewaysFriction().stiffness, s);
    // The rest of each curve is left alone.
    EXPECT_FLOAT_EQ(Wheel(car, w).forwardFriction().extremumSlip,
                    WheelFrictionCurve{}.extremumSlip);
  }
  // Built with a stream so that the number is formatted without trailing zeros: the road case
  // looks for "hit friction: 1", not 1.0.
  std::ostringstream expected;
  expected << "hit friction: " << s;
  EXPECT_TRUE(f.log.HasLine(LogLevel::Info, expected.str())) << expected.str();

  // Lifted off the ground: nothing to read, the last grip stays.
  car.transform().SetPosition({0, 20, 0});
  // Clears the speed the car had, so that it starts from rest at height 20 and is still far above
  // the ground after five steps.
  Body(car).SetVelocity({});
  f.Steps(5);
  for (const char* w : kWheels) {
    SCOPED_TRACE(w);
    EXPECT_FALSE(Wheel(car, w).isGrounded());
    EXPECT_FLOAT_EQ(Wheel(car, w).forwardFriction().stiffness, s);
    EXPECT_FLOAT_EQ(Wheel(car, w).sidewaysFriction().stiffness, s);
  }
}

// The ground is there, so the missing log line comes from the object having no wheel collider. The
// reference stays empty and the steps must run without it.
TEST(WheelFriction, OnlyFindsItsOwnWheel) {
  VehicleFixture f;
  f.FlatGround({0.6f, 0.5f, 0});
  Object& loose = f.engine.CreateObject("Loose");
  WheelFriction& friction = loose.AddComponent<WheelFriction>();
  f.Steps(2);
  EXPECT_FALSE(friction.wheel);
  EXPECT_FALSE(f.log.HasLine(LogLevel::Info, "hit friction:"));
}

// ---- NewWheelPosition ----------------------------------------------------------------------

struct VisualWheel {
  Object* car;
  Object* mesh;
  // The component under test, which sits on the mesh object and not on the wheel collider.
  NewWheelPosition* follow;
};

VisualWheel CarWithVisualWheel(VehicleFixture& f) {
  Object& car = f.Car(MidCar(), {0, 0.02f, 0});
  Object& mesh = f.scene().CreateObject("MeshFL", &car);
  NewWheelPosition& follow = mesh.AddComponent<NewWheelPosition>();
  // The collider is assigned by hand, before the first step, because the mesh is a separate child
  // of the car and has no wheel of its own.
  follow.WheelCol = ComponentRef<WheelCollider>(&Wheel(car, "WheelFL"));
  return {&car, &mesh, &follow};
}

// On flat ground at height 0 the wheel's centre is one radius up, straight below the collider's
// mount. The second of simulated time lets the suspension settle first.
TEST(NewWheelPosition, SitsOnTheGroundUnderItsCollider) {
  VehicleFixture f;
  f.FlatGround();
  VisualWheel v = CarWithVisualWheel(f);
  f.Seconds(1);
  const WheelCollider& w = Wheel(*v.car, "WheelFL");
  const Vec3 mount = w.transform().position();
  ExpectNear(v.mesh->transform().position(), {mount.x, w.radius(), mount.z}, 1e-4f);
  ExpectNear(v.follow->newPos, v.mesh->transform().position(), 1e-6f);
}

TEST(NewWheelPosition, HangsAtFullTravelInTheAir) {
  VehicleFixture f;
  VisualWheel v = CarWithVisualWheel(f);
  // Nothing lies below this car. Without gravity it also stays in place, so the mesh can be
  // compared with the collider's present position.
  Body(*v.car).SetUseGravity(false);
  f.Steps(2);
  const WheelCollider& w = Wheel(*v.car, "WheelFL");
  ExpectNear(v.mesh->transform().position(),
             w.transform().position() - w.transform().up() * w.suspensionDistance(), 1e-5f);
}

// The local position is compared exactly, since over a trigger the component must not write it at
// all. The world position gets a tolerance because it also follows any slight movement of the car.
TEST(NewWheelPosition, KeepsItsPlaceOverATrigger) {
  VehicleFixture f;
  f.FlatGround();
  VisualWheel v = CarWithVisualWheel(f);
  f.Seconds(1);
  const Vec3 onRoad = v.mesh->transform().position();
  const Vec3 onCar = v.mesh->transform().localPosition();
  // A gate volume filling the space the wheel stands in, on a layer casts see.
  f.StaticBox("Gate", {0, 0.1f, 0}, {20, 0.2f, 20}, /*trigger=*/true);
  f.Steps(10);
  // Not lifted onto the volume's top: left where it was on the car.
  EXPECT_EQ(v.mesh->transform().localPosition(), onCar);
  ExpectNear(v.mesh->transform().position(), onRoad, 1e-4f);
  EXPECT_EQ(v.follow->newPos, v.mesh->transform().position());
  // The car itself drives through the gate: its wheels do not stand on it.
  EXPECT_EQ(GroundedWheels(*v.car), 4);
  // The suspension carries the car's weight as it does on the plain road, another sign that the
  // wheels ignore the gate.
  EXPECT_NEAR(Wheel(*v.car, "WheelFL").compression(), 0.087f, 0.01f);
}

// ---- VehicleNitro --------------------------------------------------------------------------

struct NitroFixture : VehicleFixture {
  NitroFixture() {
    Object& car = BoxBody("Car", {0, 10, 0}, {1.8f, 1, 4}, 1200);
    // With the car's forward axis along world x, the tests can read the boost from one velocity
    // component.
    car.transform().SetRotation(Quat::Euler(0, 90, 0));  // facing +x
    // Without gravity the velocity changes only through the boost, as long as the body touches
    // nothing.
    Body(car).SetUseGravity(false);
    Body(car).SetAngularDrag(0);
    nitro = &car.AddComponent<VehicleNitro>();
    body = &Body(car);
  }
  void Press(bool down) { engine.input().SetKey(Key::N, down); }
  VehicleNitro* nitro;
  RigidBody* body;
};

// Each step with the key down adds 0.2, so ten steps take the speed from 20 to 22. Five more steps
// with the key up must leave it there.
TEST(VehicleNitro, AccelerationPushesAlongTheCarWhileTheKeyIsHeld) {
  NitroFixture f;
  f.body->SetVelocity({20, 0, 0});
  f.Frame();  // starts
  f.Press(true);
  f.Steps(10);
  EXPECT_NEAR(f.body->velocity().x, 20 + 10 * 0.2f, 1e-3f);
  EXPECT_NEAR(f.body->velocity().z, 0, 1e-4f);
  f.Press(false);
  f.Steps(5);
  EXPECT_NEAR(f.body->velocity().x, 22, 1e-3f);
}

// The boost is 10 at the moment of the press: five steps with the key held bring 20 to 30, not to
// 70. The frame between release and second press lets the component see the key up; without it the
// key would look held throughout and 40 would not be reached.
TEST(VehicleNitro, ImpulseBoostsOncePerPress) {
  NitroFixture f;
  f.nitro->mode = VehicleNitro::Mode::Impulse;
  f.body->SetVelocity({20, 0, 0});
  f.Frame();
  f.Press(true);
  f.Steps(5);
  EXPECT_NEAR(f.body->velocity().x, 30, 1e-3f);
  f.Press(false);
  f.Frame();
  f.Press(true);
  f.Frame();
  EXPECT_NEAR(f.body->velocity().x, 40, 1e-3f);
}

struct NitroLimitCase {
  const char* name;
  VehicleNitro::Mode mode;
  float speed;  // m/s
  friend void PrintTo(const NitroLimitCase& c, std::ostream* os) { *os << c.name; }
};

class VehicleNitroLimit : public ::testing::TestWithParam<NitroLimitCase> {};
INSTANTIATE_TEST_SUITE_P(
    Cases, VehicleNitroLimit,
    ::testing::Values(NitroLimitCase{"AccelerationAt50", VehicleNitro::Mode::Acceleration, 50},
                      NitroLimitCase{"AccelerationAt70", VehicleNitro::Mode::Acceleration, 70},
                      NitroLimitCase{"ImpulseAt50", VehicleNitro::Mode::Impulse, 50},
                      NitroLimitCase{"ImpulseAt70", VehicleNitro::Mode::Impulse, 70}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest speed tried is 50, where neither mode may add anything, whereas an impulse from 30
// still works in the test above. The comparison is exact because a blocked boost leaves the
// velocity untouched.
TEST_P(VehicleNitroLimit, DoesNothingAtOrAboveMaxVelocity) {
  NitroFixture f;
  f.nitro->mode = GetParam().mode;
  f.body->SetVelocity({GetParam().speed, 0, 0});
  f.Frame();
  f.Press(true);
  f.Steps(10);
  EXPECT_EQ(f.body->velocity().x, GetParam().speed);
}

// ---- SetWheelColliderSettings --------------------------------------------------------------

struct WheelPlacement {
  const char* collider;
  const char* mesh;
  Vec3 meshAt;  // local to the car
};
// The sides mirror each other in x, and the rear pair sits slightly wider and higher than the
// front, so colliders swapped between sides or axles miss their positions.
const WheelPlacement kPlacements[] = {{"WheelFL", "MeshFL", {-0.7f, 0.5f, 1.1f}},
                                      {"WheelFR", "MeshFR", {0.7f, 0.5f, 1.1f}},
                                      {"WheelRL", "MeshRL", {-0.75f, 0.52f, -1.2f}},
                                      {"WheelRR", "MeshRR", {0.75f, 0.52f, -1.2f}}};

// A car as the car templates carry it: the component set up while the car is inactive, so it
// runs when the car comes alive.
Object& CarWithPlacement(VehicleFixture& f) {
  // Away from the origin a local position differs from a world one, so mixing them up shows in
  // ExpectPlaced.
  Object& car = f.Car(MidCar(), {3, 1, -2}, 30);
  // Has to come before the component is added: its references and radii are still empty then, and
  // it must not run until they are filled in below.
  car.SetActive(false);
  SetWheelColliderSettings& s = car.AddComponent<SetWheelColliderSettings>();
  for (const WheelPlacement& p : kPlacements) {
    Object& mesh = f.scene().CreateObject(p.mesh, &car);
    mesh.transform().SetLocalPosition(p.meshAt);
  }
  s.flWheelCollider = ComponentRef<WheelCollider>(&Wheel(car, "WheelFL"));
  s.frWheelCollider = ComponentRef<WheelCollider>(&Wheel(car, "WheelFR"));
  s.rlWheelCollider = ComponentRef<WheelCollider>(&Wheel(car, "WheelRL"));
  s.rrWheelCollider = ComponentRef<WheelCollider>(&Wheel(car, "WheelRR"));
  s.flWheel = ObjectRef(car.FindChild("MeshFL"));
  s.frWheel = ObjectRef(car.FindChild("MeshFR"));
  s.rlWheel = ObjectRef(car.FindChild("MeshRL"));
  s.rrWheel = ObjectRef(car.FindChild("MeshRR"));
  // Both radii differ from the 0.3 the car is built with and from each other, which shows that
  // they were applied and to the right axle.
  s.radiusFront = 0.31f;
  s.radiusBack = 0.36f;
  return car;
}

// Compares world positions, since the colliders and meshes are separate children of the car, and
// checks that both wheels of an axle share its radius.
void ExpectPlaced(Object& car) {
  for (const WheelPlacement& p : kPlacements) {
    SCOPED_TRACE(p.collider);
    ExpectNear(Wheel(car, p.collider).transform().position(),
               car.FindChild(p.mesh)->transform().position(), 1e-5f);
  }
  EXPECT_FLOAT_EQ(Wheel(car, "WheelFL").radius(), 0.31f);
  EXPECT_FLOAT_EQ(Wheel(car, "WheelFR").radius(), 0.31f);
  EXPECT_FLOAT_EQ(Wheel(car, "WheelRL").radius(), 0.36f);
  EXPECT_FLOAT_EQ(Wheel(car, "WheelRR").radius(), 0.36f);
}

TEST(SetWheelColliderSettings, PutsTheCollidersAtTheWheelMeshesWhenTheCarIsCreated) {
  VehicleFixture f;
  Object& car = CarWithPlacement(f);
  // While the car is inactive the collider still has its built radius, so the placement checked
  // below is the work of SetActive.
  EXPECT_FLOAT_EQ(Wheel(car, "WheelFL").radius(), MidCar().geometry.wheelRadius);
  car.SetActive(true);
  ExpectPlaced(car);
}

// The references of the copy must lead to its own children. If they still pointed into the
// original, activating the copy would resize the original's wheels and leave its own at the old
// radius.
TEST(SetWheelColliderSettings, ACopyPlacesItsOwnWheels) {
  VehicleFixture f;
  Object& original = CarWithPlacement(f);
  Object& copy = f.engine.Instantiate(original);
  copy.SetActive(true);
  ExpectPlaced(copy);
  // The template itself stays as it was until it comes alive.
  EXPECT_FLOAT_EQ(Wheel(original, "WheelFL").radius(), MidCar().geometry.wheelRadius);
}

// One collider is assigned but no mesh, and the other references are empty. Activation has to get
// past the empty ones, and the incomplete pair keeps both its position and its radius although the
// collider itself is there.
TEST(SetWheelColliderSettings, SkipsMissingWheels) {
  VehicleFixture f;
  Object& car = f.Car(MidCar());
  car.SetActive(false);
  SetWheelColliderSettings& s = car.AddComponent<SetWheelColliderSettings>();
  s.flWheelCollider = ComponentRef<WheelCollider>(&Wheel(car, "WheelFL"));
  const Vec3 before = Wheel(car, "WheelFL").transform().position();
  car.SetActive(true);
  EXPECT_EQ(Wheel(car, "WheelFL").transform().position(), before);
  EXPECT_FLOAT_EQ(Wheel(car, "WheelFL").radius(), 0.3f);
}

}  // namespace
}  // namespace gridline::testing
