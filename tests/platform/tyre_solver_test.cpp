// The tyre solve alone, on a hand-made car standing on flat ground: no scene, no physics world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/vehicle/tyre_solver.hpp"

namespace gridline::testing {
namespace {

constexpr float kMass = 1200;               // kg
constexpr float kLoad = kMass * 9.81f / 4;  // N on each spring at rest
constexpr float kRadius = 0.34f;            // m
constexpr float kDrive = 9000;              // N, VehicleSettings' default
constexpr float kBrake = 12000;             // N, VehicleSettings' default
constexpr float kDrag = 0.35f;              // N per (m/s)², VehicleSettings' default
constexpr float kStep = 0.02f;              // s

// A 1200 kg car pointing along +z, four wheels on flat ground (normal +y, sideways +x), each
// carrying a quarter of the weight; rear-wheel drive. Every contact moves with the body.
struct Car {
  TyreCar car;
  std::vector<TyreWheel> wheels;
  std::vector<TyreResult> results;

  explicit Car(Vec3 velocity = {}) {
    car.body.inverseMass = 1 / kMass;
    car.body.inverseInertia = {{1 / 1500.0f, 0, 0}, {0, 1 / 2000.0f, 0}, {0, 0, 1 / 600.0f}};
    car.body.gravity = {0, -9.81f, 0};
    car.dt = kStep;
    for (const Vec3 at : {Vec3{-0.8f, -0.35f, 1.3f}, Vec3{0.8f, -0.35f, 1.3f},
                          Vec3{-0.8f, -0.35f, -1.3f}, Vec3{0.8f, -0.35f, -1.3f}}) {
      TyreWheel& w = wheels.emplace_back();
      w.front = at.z > 0;
      w.driven = !w.front;
      w.radius = kRadius;
      w.sidewaysFriction = {0.15f, 1.0f, 0.5f, 1.0f, 1.0f};
      w.contact.grounded = true;
      w.contact.point = at;
      w.contact.normal = Vec3::Up();
      w.contact.forward = Vec3::Forward();
      w.contact.sideways = Vec3::Right();
      w.contact.load = kLoad;
    }
    SetVelocity(velocity);
  }

  void SetVelocity(Vec3 v) {
    car.body.velocity = v;
    for (TyreWheel& w : wheels) {
      w.contact.rollingSpeed = Dot(v - w.groundVelocity, w.contact.forward);
      w.contact.sideSpeed = Dot(v - w.groundVelocity, w.contact.sideways);
    }
  }
  // As a wheel leaves the ground: where it last touched stays, load and speeds go.
  void Lift(std::size_t wheel) {
    WheelContact& c = wheels[wheel].contact;
    c.grounded = false;
    c.load = c.overTravel = c.rollingSpeed = c.sideSpeed = 0;
  }
  TyreForces Solve() {
    results.assign(wheels.size(), TyreResult{});
    return SolveTyres(car, wheels, results);
  }
  // What the air takes, the one force on the body that is not the tyres'.
  Vec3 AeroDrag() const {
    const Vec3 v = car.body.velocity;
    return v * -(kDrag * Magnitude(v));
  }
};

struct PedalCase {
  std::string name;
  float forwardSpeed;  // m/s
  float throttle, brake, handbrake;
  float driveForce;  // N, the car's maxDriveForce
  float push;        // N, the body's push along the car
};

TEST(TyreSolver, PedalsPushTheCarAlongTheWayTheyShould) {
  // Below their grip, tyres pass the drive whole; braking tyres pass their brake share up to the
  // grip; each tyre loses 1.5 % of its load to rolling and the air takes 0.35 v².
  const float rolling = 0.015f * kLoad;
  const float allRolling = 4 * rolling;
  auto air = [](float v) { return kDrag * v * v; };
  const float frontBrake = kLoad;  // 60 % of the brakes is more than the grip
  const float rearBrake = 0.4f * kBrake / 2 + rolling;
  const std::vector<PedalCase> cases = {
      {"standing, throttle: the drive less rolling", 0, 1, 0, 0, 4000, 4000 - allRolling},
      {"standing, reverse", 0, -1, 0, 0, 4000, -4000 + allRolling},
      {"half throttle, half the drive", 0, 0.5f, 0, 0, 4000, 2000 - allRolling},
      {"rolling on, no pedal: rolling and the air", 10, 0, 0, 0, kDrive, -allRolling - air(10)},
      {"braking forward", 10, 0, 1, 0, kDrive, -2 * (frontBrake + rearBrake) - air(10)},
      {"braking backward", -4, 0, 1, 0, kDrive, 2 * (frontBrake + rearBrake) + air(4)},
      {"the handbrake holds the rear wheels", 10, 0, 0, 1, kDrive,
       -2 * (kLoad + rolling) - air(10)},
      {"at top speed the drive is gone", 60 / kKmhPerMps, 1, 0, 0, kDrive,
       -allRolling - air(60 / kKmhPerMps)},
      {"past top speed the limiter holds back", 20, 0, 0, 0, kDrive,
       -kDrive - allRolling - air(20)},
      {"past the reverse top speed too", -8, 0, 0, 0, kDrive, kDrive + allRolling + air(8)},
  };
  for (const PedalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Car car({0, 0, c.forwardSpeed});
    car.car.throttle = c.throttle;
    car.car.brake = c.brake;
    car.car.handbrake = c.handbrake;
    car.car.settings.maxDriveForce = c.driveForce;
    car.car.settings.maxForwardSpeed = 60;
    car.car.settings.maxReverseSpeed = 20;
    const TyreForces f = car.Solve();
    EXPECT_NEAR(f.force.z, c.push, 1);
    // Straight on flat ground: nothing sideways, no yaw.
    EXPECT_NEAR(f.force.x, 0, 1e-3f);
    EXPECT_NEAR(f.torque.y, 0, 1e-2f);
  }
}

TEST(TyreSolver, BrakesAreSharedSixtyFortyAndTheHandbrakeActsOnTheRear) {
  struct Case {
    float brake, handbrake;
    float front, rear;  // N·m at each wheel's axle
  } cases[] = {
      {1, 0, kBrake * 0.6f / 2 * kRadius, kBrake * 0.4f / 2 * kRadius},
      {0, 1, 0, kBrake / 2 * kRadius},
      {0.5f, 0.5f, kBrake * 0.3f / 2 * kRadius, kBrake * 0.7f / 2 * kRadius},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "brake " << c.brake << ", handbrake " << c.handbrake);
    Car car({0, 0, 10});
    car.car.brake = c.brake;
    car.car.handbrake = c.handbrake;
    car.Solve();
    for (std::size_t i = 0; i < car.wheels.size(); ++i) {
      EXPECT_NEAR(car.results[i].brakeTorque, car.wheels[i].front ? c.front : c.rear, 0.01f) << i;
      EXPECT_EQ(car.results[i].motorTorque, 0) << i;
    }
  }
}

TEST(TyreSolver, AWheelInTheAirPassesNothing) {
  // All four up, pedals down: the air alone acts.
  Car flying({1, 0, 10});
  flying.car.throttle = 1;
  flying.car.brake = 1;
  for (std::size_t i = 0; i < flying.wheels.size(); ++i)
    flying.Lift(i);
  const TyreForces f = flying.Solve();
  EXPECT_EQ(f.force, flying.AeroDrag());
  EXPECT_EQ(f.torque, Vec3{});

  // One rear wheel up: it passes nothing and its driven partner gets the whole drive.
  Car car;
  car.car.throttle = 1;
  car.car.settings.tractionControl = 0;
  car.Lift(2);
  car.Solve();
  const TyreResult& up = car.results[2];
  EXPECT_EQ(up.load, 0);
  EXPECT_EQ(up.forwardSlip, 0);
  EXPECT_EQ(up.sidewaysSlip, 0);
  EXPECT_EQ(up.sidewaysForce, 0);
  EXPECT_EQ(up.surfaceSpeed, 0);
  EXPECT_EQ(up.groundForce, Vec3{});
  EXPECT_NEAR(car.results[3].motorTorque, kDrive * kRadius, 0.01f);
  EXPECT_GT(car.results[3].load, 0);
}

TEST(TyreSolver, TractionControlCutsItsShareOfWhatTheTyreCannotTake) {
  // Each rear tyre can pass its load (curve peak 1) and is asked for half the drive, more.
  const float demand = kDrive / 2;
  ASSERT_GT(demand, kLoad);
  struct Case {
    float tractionControl;
    float motorTorque;  // N·m at each rear axle
    bool spins;
  } cases[] = {
      {0, demand * kRadius, true},
      {0.5f, (demand - 0.5f * (demand - kLoad)) * kRadius, true},
      {1, kLoad * kRadius, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "traction control " << c.tractionControl);
    Car car;
    car.car.throttle = 1;
    car.car.settings.tractionControl = c.tractionControl;
    const TyreForces f = car.Solve();
    for (std::size_t i : {2u, 3u}) {
      const TyreResult& r = car.results[i];
      EXPECT_NEAR(r.motorTorque, c.motorTorque, 0.05f);
      EXPECT_EQ(r.forwardSlip > 0, c.spins);
      // A spinning tyre's rim runs ahead of the road.
      EXPECT_EQ(r.surfaceSpeed > 0, c.spins);
      EXPECT_EQ(car.results[i - 2].motorTorque, 0) << "the front wheels do not drive";
    }
    // A spinning tyre slides down its curve: it pushes less than one held at its grip.
    EXPECT_LE(f.force.z, 2 * kLoad);
    EXPECT_GT(f.force.z, 0);
  }
}

TEST(TyreSolver, FrontWheelDriveDrivesTheFrontWheels) {
  Car car;
  for (TyreWheel& w : car.wheels)
    w.driven = w.front;
  car.car.throttle = 1;
  car.car.settings.maxDriveForce = 2000;
  const TyreForces f = car.Solve();
  for (std::size_t i = 0; i < car.wheels.size(); ++i)
    EXPECT_NEAR(car.results[i].motorTorque, car.wheels[i].front ? 1000 * kRadius : 0, 0.01f) << i;
  EXPECT_GT(f.force.z, 1800);
}

TEST(TyreSolver, ASidewaysSlideIsPulledBackAndTheHandbrakeLetsTheTailOut) {
  struct Case {
    float sideways;  // m/s of the slide, +x to the right
    float handbrake;
    float yawSign;  // of the torque about +y
  } cases[] = {
      // The rear tyres grip harder: the nose runs wide before the tail does.
      {2, 0, 1},
      {-2, 0, -1},
      // A full handbrake halves the rear grip: the tail swings out.
      {2, 1, -1},
      {-2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "slide " << c.sideways << ", handbrake " << c.handbrake);
    Car car({c.sideways, 0, 10});
    car.car.handbrake = c.handbrake;
    const TyreForces f = car.Solve();
    EXPECT_LT(f.force.x * c.sideways, 0) << "the tyres pull the slide back";
    EXPECT_GT(f.torque.y * c.yawSign, 0);
    for (std::size_t i = 0; i < car.wheels.size(); ++i) {
      EXPECT_NEAR(car.results[i].sidewaysSlip, c.sideways / 10, 1e-6f) << i;
      EXPECT_GT(car.results[i].sidewaysForce, 0) << i;
    }
  }
}

TEST(TyreSolver, NearStandstillATyreHoldsSidewaysLikeStaticFriction) {
  // On a camber gravity pulls the car sideways with no slip yet. Parked, the tyres hold like
  // static friction and take most of the pull out in one step; rolling on, grip comes only with
  // a slip angle, so the first step takes next to nothing.
  constexpr float kPull = 1.5f;  // m/s², along the camber to the right
  struct Case {
    float forwardSpeed;        // m/s
    float minTaken, maxTaken;  // share of the pull the tyres take out
  } cases[] = {{0, 0.7f, 1.05f}, {10, 0, 0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "rolling at " << c.forwardSpeed << " m/s");
    Car car({0, 0, c.forwardSpeed});
    car.car.body.gravity = {kPull, -9.7f, 0};
    const TyreForces f = car.Solve();
    const float taken = -f.force.x / (kMass * kPull);
    EXPECT_GE(taken, c.minTaken);
    EXPECT_LE(taken, c.maxTaken);
  }
}

TEST(TyreSolver, AMovingGroundDragsTheCarAndTakesThePushBack) {
  // The car stands on a platform sliding to its right at 3 m/s.
  Car car;
  for (TyreWheel& w : car.wheels)
    w.groundVelocity = {3, 0, 0};
  car.SetVelocity({});
  const TyreForces f = car.Solve();
  EXPECT_GT(f.force.x, 0);
  Vec3 back;
  for (const TyreResult& r : car.results)
    back += r.groundForce;
  EXPECT_NEAR(back.x, -f.force.x, 1e-2f);
  EXPECT_NEAR(back.y, -f.force.y, 1e-2f);
  EXPECT_NEAR(back.z, -f.force.z, 1e-2f);
}

TEST(TyreSolver, ABottomedOutSuspensionPushesOut) {
  Car car;
  car.wheels[0].contact.overTravel = 0.05f;
  car.Solve();
  EXPECT_GT(car.results[0].load, kLoad);
  EXPECT_EQ(car.results[1].load, kLoad) << "a wheel within its travel keeps its spring's load";
}

// Contact cases the solver's results are held to: the pushes on the body as the solver first
// worked them out. A faster solve must land within kReferenceTolerance of them.
struct ReferenceCase {
  const char* name;
  Vec3 velocity;  // m/s
  float yawRate;  // rad/s
  float throttle, brake, handbrake;
  int lifted;          // wheel in the air, or -1
  float overTravel;    // m, on wheel 0
  Vec3 force, torque;  // the solve's result
};

constexpr float kReferenceTolerance = 0.05f;  // N and N·m, of forces of thousands

const ReferenceCase kReferenceCases[] = {
#include "tyre_solver_reference.inc"
};

TEST(TyreSolver, KeepsItsResultsOnAReferenceTableOfContacts) {
  for (const ReferenceCase& rc : kReferenceCases) {
    SCOPED_TRACE(rc.name);
    Car c(rc.velocity);
    c.car.body.angularVelocity = {0, rc.yawRate, 0};
    c.car.throttle = rc.throttle;
    c.car.brake = rc.brake;
    c.car.handbrake = rc.handbrake;
    if (rc.lifted >= 0) c.Lift(static_cast<std::size_t>(rc.lifted));
    c.wheels[0].contact.overTravel = rc.overTravel;
    const TyreForces f = c.Solve();
    if (std::getenv("GRIDLINE_PRINT_TYRE_REFERENCE")) {
      std::printf(
          "    {\"%s\", {%#.6gf, %#.6gf, %#.6gf}, %#.6gf, %#.6gf, %#.6gf, %#.6gf, %d, %#.6gf,\n"
          "     {%#.9gf, %#.9gf, %#.9gf}, {%#.9gf, %#.9gf, %#.9gf}},\n",
          rc.name, rc.velocity.x, rc.velocity.y, rc.velocity.z, rc.yawRate, rc.throttle, rc.brake,
          rc.handbrake, rc.lifted, rc.overTravel, f.force.x, f.force.y, f.force.z, f.torque.x,
          f.torque.y, f.torque.z);
      continue;
    }
    EXPECT_NEAR(f.force.x, rc.force.x, kReferenceTolerance);
    EXPECT_NEAR(f.force.y, rc.force.y, kReferenceTolerance);
    EXPECT_NEAR(f.force.z, rc.force.z, kReferenceTolerance);
    EXPECT_NEAR(f.torque.x, rc.torque.x, kReferenceTolerance);
    EXPECT_NEAR(f.torque.y, rc.torque.y, kReferenceTolerance);
    EXPECT_NEAR(f.torque.z, rc.torque.z, kReferenceTolerance);
  }
}

}  // namespace
}  // namespace gridline::testing
