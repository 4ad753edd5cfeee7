#include "platform/vehicle/tyre_solver.hpp"

#include <algorithm>
#include <cmath>

#include "platform/debug/assert.hpp"

namespace gridline {
namespace {

// The drive fades out over the last 2 % below top speed, and the limiter pushes back fully 2 %
// above it: a real limit that still blends smoothly.
constexpr float kTopSpeedBand = 0.02f;
// Front axle's share of the brake force; the rest goes to the rear.
constexpr float kFrontBrakeShare = 0.6f;
// Share of the load a rolling tyre loses to rolling resistance.
constexpr float kRollingResistance = 0.015f;
// Slip is measured against at least this rolling speed (m/s), so it stays finite at rest.
constexpr float kMinSlipSpeed = 1.0f;
// Up to this rolling speed (m/s) a tyre holds sideways like static friction, so a parked car
// does not creep down a camber.
constexpr float kStaticGripSpeed = 2.0f;
// Share of the rear tyres' sideways grip a full handbrake takes away.
constexpr float kHandbrakeSideLoss = 0.5f;
// The rear tyres grip sideways this much harder than the fronts, as road cars are set up: at
// the limit the nose runs wide before the tail steps out.
constexpr float kRearSideGrip = 1.2f;
// How much of a bottomed-out suspension's over-travel is pushed out per step.
constexpr float kBumpStopRecovery = 0.2f;
constexpr int kSolverIterations = 8;

// Share of the drive force left at `x` = speed / top speed in the drive direction. `shape` sets
// how much of it survives to top speed (1: all of it), where it fades to zero.
float DriveCurve(float x, float shape) {
  if (x <= 0) return 1;
  if (x >= 1) return 0;
  const float s = std::clamp(shape, 0.05f, 1.0f);
  const float held = s + (1 - s) * (1 - x) * (1 - x);
  return held * std::min(1.0f, (1 - x) / kTopSpeedBand);
}

// Total drive force (N, along the car's forward) for the throttle at this forward speed (m/s).
float DriveForce(const VehicleSettings& settings, float throttle, float forwardSpeed) {
  const float full = std::max(settings.maxDriveForce, 0.0f);
  const float shape = settings.driveCurveShape;
  const float topForward = std::max(settings.maxForwardSpeed, kMinTopSpeed) / kKmhPerMps;
  const float topReverse = std::max(settings.maxReverseSpeed, kMinTopSpeed) / kKmhPerMps;
  float force = 0;
  if (throttle > 0) {
    force = full * throttle * DriveCurve(forwardSpeed / topForward, shape);
  } else if (throttle < 0) {
    force = full * throttle * DriveCurve(-forwardSpeed / topReverse, shape);
  }
  return force;
}

// N along the car's forward that holds it back once past a top speed, forward or reverse.
float LimiterForce(const VehicleSettings& settings, float forwardSpeed) {
  // Above top speed the wheels hold the car back, so a lowered limit bites at once.
  const float full = std::max(settings.maxDriveForce, 0.0f);
  const float topForward = std::max(settings.maxForwardSpeed, kMinTopSpeed) / kKmhPerMps;
  const float topReverse = std::max(settings.maxReverseSpeed, kMinTopSpeed) / kKmhPerMps;
  if (forwardSpeed > topForward) {
    return -full * std::min(1.0f, (forwardSpeed / topForward - 1) / kTopSpeedBand);
  }
  if (-forwardSpeed > topReverse) {
    return full * std::min(1.0f, (-forwardSpeed / topReverse - 1) / kTopSpeedBand);
  }
  return 0;
}

// How the body answers an impulse at `arm` along `dir`, with its axis locks.
struct BodyResponse {
  float invMass;
  Matrix3Rows invInertia;
  Vec3 linearFactor, angularFactor;

  Vec3 Linear(Vec3 impulse) const { return Scale(impulse, linearFactor) * invMass; }
  Vec3 Angular(Vec3 angularImpulse) const {
    return invInertia * Scale(angularImpulse, angularFactor);
  }
  // The row of an impulse along `dir` at `arm`, and its effective mass (kg).
  float Row(Vec3 arm, Vec3 dir, Vec3 groundVelocity, TyreResult::Row& row) const {
    row.dir = dir;
    row.turn = Cross(arm, dir);
    row.linear = Linear(dir);
    row.angular = Angular(row.turn);
    row.groundSpeed = Dot(groundVelocity, dir);
    const float denom = Dot(dir, row.linear) + Dot(row.turn, row.angular);
    return denom > 1e-9f ? 1.0f / denom : 0.0f;
  }
};

float Sign(float v) {
  return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

TyreForces SolveTyres(const TyreCar& car, std::span<const TyreWheel> wheels,
                      std::span<TyreResult> results) {
  GRIDLINE_ASSERT(results.size() == wheels.size(), "one result per wheel");
  const VehicleSettings& settings = car.settings;
  const float dt = car.dt;
  const Vec3 velocity = car.body.velocity;
  const float forwardSpeed = Dot(velocity, car.forward);  // m/s

  int frontCount = 0, rearCount = 0, drivenGrounded = 0, grounded = 0;
  for (const TyreWheel& t : wheels) {
    ++(t.front ? frontCount : rearCount);
    if (!t.contact.grounded) continue;
    ++grounded;
    if (t.driven) ++drivenGrounded;
  }

  const BodyResponse response{car.body.inverseMass, car.body.inverseInertia, car.body.linearFactor,
                              car.body.angularFactor};
  const Vec3 com = car.body.centerOfMass;
  const float grip = std::max(settings.tyreFriction, 0.0f);
  const float tc = std::clamp(settings.tractionControl, 0.0f, 1.0f);
  const float brakeTotal = std::max(settings.brakeForce, 0.0f) * car.brake;
  const float handbrakeTotal = std::max(settings.brakeForce, 0.0f) * car.handbrake;
  const float drive = DriveForce(settings, car.throttle, forwardSpeed);
  const float limiter = LimiterForce(settings, forwardSpeed);

  Vec3 externalForce;
  Vec3 externalTorque;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const TyreWheel& t = wheels[i];
    const WheelContact& contact = t.contact;
    TyreResult& c = results[i];
    c = TyreResult{};
    const float r = t.radius;

    // Brakes, with the handbrake on the rear wheels only.
    float brakeForce = brakeTotal * (t.front ? kFrontBrakeShare : 1 - kFrontBrakeShare) /
                       static_cast<float>(std::max(t.front ? frontCount : rearCount, 1));
    if (!t.front) brakeForce += handbrakeTotal / static_cast<float>(std::max(rearCount, 1));
    c.brakeTorque = brakeForce * r;

    float demand = t.driven && drivenGrounded > 0 ? drive / static_cast<float>(drivenGrounded) : 0;
    const float load = contact.load;
    // Cornering comes first: driving and braking get the grip the tyre has left after last
    // step's sideways force, so power or brakes in a bend never swing the tail round.
    const float tyre = grip * load * t.forwardFriction.peak();
    const float side = contact.sidewaysForce;
    const float peak = std::sqrt(std::max(tyre * tyre - side * side, 0.0f));
    // Traction control cuts its share of the demand the tyre cannot take.
    if (std::fabs(demand) > peak) {
      demand = Sign(demand) * (std::fabs(demand) - tc * (std::fabs(demand) - peak));
    }
    c.motorTorque = demand * r;
    if (!contact.grounded) continue;

    c.arm = contact.point - com;

    // Drive: what the tyre can pass on. Demand beyond its grip spins it up, and the further
    // past the grip, the further down its friction curve it slides (wheelspin costs push).
    float applied = demand;
    if (std::fabs(demand) > peak) {
      const WheelFrictionCurve& curve = t.forwardFriction;
      c.forwardSlip = peak > 0 ? Sign(demand) * curve.extremumSlip * std::fabs(demand) / peak : 0;
      applied = peak > 0 ? Sign(demand) * peak * curve.Evaluate(c.forwardSlip) / curve.peak() : 0;
    }
    const float room = std::max(peak - std::fabs(applied), 0.0f);
    applied += std::clamp(limiter / static_cast<float>(std::max(grounded, 1)), -room, room);

    c.boundForward = std::min(peak, brakeForce + kRollingResistance * load) * dt;

    // Sideways: from the slip angle at speed, like static friction near standstill.
    const float rolling = std::fabs(contact.rollingSpeed);
    const float slip = contact.sideSpeed / std::max(rolling, kMinSlipSpeed);
    const WheelFrictionCurve& sideways = t.sidewaysFriction;
    const float still = std::clamp(1 - rolling / kStaticGripSpeed, 0.0f, 1.0f);
    float share = std::max(sideways.Evaluate(slip), sideways.peak() * still);
    if (!t.front) share *= kRearSideGrip * (1 - kHandbrakeSideLoss * car.handbrake);
    c.boundSideways = grip * load * share * dt;
    c.sidewaysSlip = slip;

    c.massForward = response.Row(c.arm, contact.forward, t.groundVelocity, c.forwardRow);
    c.massSideways = response.Row(c.arm, contact.sideways, t.groundVelocity, c.sidewaysRow);
    if (contact.overTravel > 0) {
      c.massNormal = response.Row(c.arm, contact.normal, t.groundVelocity, c.normalRow);
      c.bumpBias = kBumpStopRecovery * contact.overTravel / dt;
    }
    c.knownForce = contact.normal * load + contact.forward * applied;
    externalForce += c.knownForce;
    externalTorque += Cross(c.arm, c.knownForce);
  }

  externalForce -= velocity * (std::max(settings.aeroDrag, 0.0f) * Magnitude(velocity));

  // Velocities at the end of the step if only the known forces acted; the tyres then take out
  // what they can of the contact patches' sliding, gravity's pull along a slope included.
  Vec3 v = velocity +
           (Scale(car.body.gravity, response.linearFactor) + response.Linear(externalForce)) * dt;
  Vec3 w = car.body.angularVelocity + response.Angular(externalTorque) * dt;
  // The patch's speed along a row: (w x arm) . dir is w . (arm x dir), the row's turn.
  const auto speedAlong = [&](const TyreResult::Row& row) {
    return Dot(v, row.dir) + Dot(w, row.turn) - row.groundSpeed;
  };
  // Stops early once a sweep moves no impulse by more than this (N·s): the sweeps after it would
  // change the push by less than a hundredth of a newton.
  constexpr float kSettled = 1e-4f;
  float moved = 0;
  // Moves a row's impulse from `j` to `next`, and the body's velocities with it.
  const auto settle = [&](const TyreResult::Row& row, float& j, float next) {
    const float impulse = next - j;
    v += row.linear * impulse;
    w += row.angular * impulse;
    moved = std::max(moved, std::fabs(impulse));
    j = next;
  };
  for (int it = 0; it < kSolverIterations; ++it) {
    moved = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
      if (!wheels[i].contact.grounded) continue;
      TyreResult& c = results[i];
      if (c.bumpBias > 0) {
        settle(c.normalRow, c.jNormal,
               std::max(c.jNormal + (c.bumpBias - speedAlong(c.normalRow)) * c.massNormal, 0.0f));
      }
      settle(c.forwardRow, c.jForward,
             std::clamp(c.jForward - speedAlong(c.forwardRow) * c.massForward, -c.boundForward,
                        c.boundForward));
      settle(c.sidewaysRow, c.jSideways,
             std::clamp(c.jSideways - speedAlong(c.sidewaysRow) * c.massSideways, -c.boundSideways,
                        c.boundSideways));
    }
    if (moved < kSettled) break;
  }

  TyreForces total{externalForce, externalTorque};
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const TyreWheel& t = wheels[i];
    if (!t.contact.grounded) continue;
    TyreResult& c = results[i];
    const Vec3 solved = (t.contact.forward * c.jForward + t.contact.sideways * c.jSideways +
                         t.contact.normal * c.jNormal) /
                        dt;
    total.force += solved;
    total.torque += Cross(c.arm, solved);
    c.groundForce = -(c.knownForce + solved);
    c.load = t.contact.load + c.jNormal / dt;
    c.sidewaysForce = std::fabs(c.jSideways) / dt;
    const float rolling = t.contact.rollingSpeed;
    c.surfaceSpeed = rolling + c.forwardSlip * std::max(std::fabs(rolling), kMinSlipSpeed);
  }
  return total;
}

}  // namespace gridline
