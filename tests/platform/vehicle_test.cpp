// Vehicle physics, headless on flat and hilly ground: top speed, brakes, steering, landing,
// run-time limits, pause and reverse, over cars from light and quick to heavy and fast.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "vehicle_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;

// Both parameterised suites below run over this list, so a car added here joins the flat-ground
// tests and the hill test alike. Each car's name becomes part of a test name.
std::vector<CarCase> AllCars() {
  return {LightCar(), MidCar(), SportyCar(), HeavyCar()};
}

// Puts a car down on the ground and lets it settle.
Object& SettledCar(VehicleFixture& f, const CarCase& c, Vec3 at = {}, float yaw = 0,
                   const char* name = "Car") {
  // The car's origin rests almost at ground level (about 1 cm below it for the light car,
  // wheelHeight 0.31 less wheelRadius 0.3), so `at` is a point on the ground and the car falls
  // only a few centimetres.
  Object& car = f.Car(c, at + Vec3{0, 0.02f, 0}, yaw, name);
  f.Seconds(1);
  return car;
}

// Throttle and brake that hold `targetKmh`, as a driver's foot would.
void HoldSpeed(VehiclePhysics& vp, float targetKmh, float steer) {
  // In km/h, positive when the car is too slow. The inputs are worked out from the speed of the
  // moment, so this has to be called again before every step.
  const float error = targetKmh - vp.currentSpeed();
  // The 0.05 keeps a little throttle on at the target itself. Two km/h too slow gives 0.05 + 0.6 =
  // 0.65 throttle and no brake; one km/h too fast gives no throttle and 0.2 brake. Throttle is
  // full from about 3.2 km/h below, the brake from 5 km/h above.
  const float throttle = std::clamp(0.05f + 0.3f * error, 0.0f, 1.0f);
  const float brake = std::clamp(-0.2f * error, 0.0f, 1.0f);
  vp.SetInputs(steer, throttle, brake);
}

// Least-squares circle through points on the ground plane: returns the radius.
float FitRadius(const std::vector<Vec3>& points) {
  // Minimises the sum of (x^2 + z^2 + D x + E z + F)^2 by its normal equations.
  double a[3][4] = {};
  // Each point adds its share to a 3x4 table: three columns for the unknowns D, E and F, the
  // fourth for the right-hand side. Sums are kept in double because squares of coordinates add up
  // over hundreds of points.
  for (const Vec3& p : points) {
    const double row[3] = {p.x, p.z, 1};
    const double rhs = -(static_cast<double>(p.x) * p.x + static_cast<double>(p.z) * p.z);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j)
        a[i][j] += row[i] * row[j];
      a[i][3] += row[i] * rhs;
    }
  }
  // Gaussian elimination without row swaps. The points must not all lie on one line, nor be fewer
  // than three distinct ones, or a pivot becomes zero and the division below breaks down.
  for (int i = 0; i < 3; ++i) {
    for (int k = i + 1; k < 3; ++k) {
      const double m = a[k][i] / a[i][i];
      for (int j = i; j < 4; ++j)
        a[k][j] -= m * a[i][j];
    }
  }
  double x[3];
  // Back substitution, last unknown first: each row needs the values already found for the rows
  // under it.
  for (int i = 2; i >= 0; --i) {
    double s = a[i][3];
    for (int j = i + 1; j < 3; ++j)
      s -= a[i][j] * x[j];
    x[i] = s / a[i][i];
  }
  // Completing the square puts the centre at (-D/2, -E/2) and the squared radius at cx² + cz² - F.
  // A circle of radius 5 about (3, 0) has D = -6, E = 0, F = -16, which gives cx = 3 and sqrt(9 +
  // 16) = 5.
  const double cx = -x[0] / 2, cz = -x[1] / 2;
  return static_cast<float>(std::sqrt(cx * cx + cz * cz - x[2]));
}

// Holds only the parameter. The tests create their VehicleFixture in the body instead of
// inheriting it, because many of them need a fresh world for each speed, throttle or steering
// direction.
class VehicleCars : public ::testing::TestWithParam<CarCase> {};
// GoogleTest wants these suffixes unique within the suite and made of letters, digits or
// underscores, which binds the names given to the cars.
INSTANTIATE_TEST_SUITE_P(Cars, VehicleCars, ::testing::ValuesIn(AllCars()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(VehicleCars, FullThrottleReachesTopSpeedAndNeverPassesIt) {
  const CarCase& c = GetParam();
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, c);
  VehiclePhysics& vp = Physics(car);
  const float top = c.settings.maxForwardSpeed;
  vp.SetInputs(0, 1, 0);
  float fastest = 0;
  float reachedAt = -1;
  // Thirty simulated seconds at 50 steps a second. The peak is tracked over the whole run, since
  // an overshoot that the limiter later corrects would not show in the final speed.
  for (int i = 0; i < 50 * 30; ++i) {
    f.Frame();
    fastest = std::max(fastest, vp.currentSpeed());
    // Keeps the first time only; -1 stays as the mark of a run that never got there. For the light
    // car, with its limit of 50 km/h, the threshold is 47.5 and the peak may reach 52.5.
    if (reachedAt < 0 && vp.currentSpeed() >= 0.95f * top)
      reachedAt = static_cast<float>(i) * kFixedStep;
  }
  EXPECT_GE(reachedAt, 0) << "fastest " << fastest << " of " << top;
  EXPECT_GE(vp.currentSpeed(), 0.95f * top);
  EXPECT_LE(fastest, 1.05f * top);
  // Still on the line it started on.
  EXPECT_NEAR(car.transform().position().x, 0, 0.05f);
  EXPECT_GT(car.transform().up().y, 0.999f);
}

// Half throttle has to reach the same limit as full: the input scales the force of the drive, not
// the speed it leads to.
TEST_P(VehicleCars, ReverseDrivesBackwardsUpToTheReverseLimit) {
  const CarCase& c = GetParam();
  for (float throttle : {-1.0f, -0.5f}) {
    VehicleFixture f;
    f.FlatGround();
    Object& car = SettledCar(f, c);
    VehiclePhysics& vp = Physics(car);
    const float z0 = car.transform().position().z;
    vp.SetInputs(0, throttle, 0);
    float fastest = 0;
    for (int i = 0; i < 50 * 10; ++i) {
      f.Frame();
      // Speed is negative in reverse, so the fastest moment is the minimum.
      fastest = std::min(fastest, vp.currentSpeed());
    }
    const float limit = c.settings.maxReverseSpeed;
    SCOPED_TRACE(throttle);
    EXPECT_LT(vp.currentSpeed(), -0.95f * limit);
    EXPECT_GE(fastest, -1.05f * limit);
    EXPECT_LT(car.transform().position().z, z0 - 10);
  }
}

struct BrakeRun {
  float startKmh;
  // Metres in a straight line from where the brake went on to where the car stopped.
  float distance;
};

TEST_P(VehicleCars, FullBrakeStopsInADistanceThatGrowsWithSpeed) {
  const CarCase& c = GetParam();
  std::vector<BrakeRun> runs;
  for (float share : {0.25f, 0.5f, 0.75f, 1.0f}) {
    VehicleFixture f;
    f.FlatGround();
    Object& car = SettledCar(f, c);
    VehiclePhysics& vp = Physics(car);
    const float start = share * c.settings.maxForwardSpeed;
    // The speed is given to the body directly, without a run-up, so each run brakes from the same
    // spot at exactly the chosen speed. Settings are in km/h, the body's velocity in m/s.
    Body(car).SetVelocity(car.transform().forward() * (start / kKmhPerMps));
    const Vec3 from = car.transform().position();
    vp.SetInputs(0, 0, 1);
    // The absolute value matters: a car rocking backwards as it stops has a negative speed, which
    // would otherwise pass at any size. A car that never stops ends the test here, as its distance
    // would mean nothing to the checks below.
    ASSERT_TRUE(f.StepUntil([&] { return std::fabs(vp.currentSpeed()) < 0.1f; }, 20))
        << "from " << start;
    runs.push_back({start, Distance(car.transform().position(), from)});
    f.Seconds(1);
    // Stays put on the brake, straight and level.
    EXPECT_LT(Magnitude(Body(car).velocity()), 0.02f);
    EXPECT_NEAR(car.transform().position().x, from.x, 0.05f);
  }
  // The runs were added from slowest to fastest, so each can be compared with the one before it.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Stopping from v at a steady deceleration a takes v² / 2a. From 50 km/h (13.9 m/s) the
    // allowed range is thus about 6.6 m at 1.5 g to 24.6 m at 0.4 g.
    const float v = runs[i].startKmh / kKmhPerMps;
    SCOPED_TRACE(runs[i].startKmh);
    if (i > 0) {
      EXPECT_GT(runs[i].distance, runs[i - 1].distance);
    }
    // Between 0.4 g and 1.5 g of deceleration on average: real brakes on a dry road.
    EXPECT_LT(runs[i].distance, v * v / (2 * 0.4f * 9.81f));
    EXPECT_GT(runs[i].distance, v * v / (2 * 1.5f * 9.81f));
  }
}

TEST_P(VehicleCars, FullSteerAtLowSpeedDrivesTheSteeringCircle) {
  const CarCase& c = GetParam();
  for (float steer : {1.0f, -1.0f}) {
    VehicleFixture f;
    f.FlatGround();
    Object& car = SettledCar(f, c);
    VehiclePhysics& vp = Physics(car);
    // The axles lie half a wheelbase either side of the car's origin. The rear one is tracked
    // because its wheels do not steer, so its middle follows the circle that the formula below
    // describes.
    const float halfBase = c.geometry.wheelBase / 2;
    std::vector<Vec3> rearAxle;
    for (int i = 0; i < 50 * 25; ++i) {
      HoldSpeed(vp, 10, steer);
      f.Frame();
      // The first eight seconds, while the car gathers speed and the steering turns in, would
      // spoil the fit. The remaining 17 s at 10 km/h cover about 47 m, more than a full lap even
      // for the heavy car's circle of about 32 m.
      if (i > 50 * 8) rearAxle.push_back(car.transform().TransformPoint({0, 0, -halfBase}));
    }
    SCOPED_TRACE(steer);
    EXPECT_NEAR(vp.currentSpeed(), 10, 1);
    // Bicycle model: radius = wheelbase / tan(steer angle). The heavy car has 2.95 / tan 30° = 5.1
    // m, and the fit may be off by a fifth of that, about 1 m.
    const float expected = c.geometry.wheelBase / std::tan(c.settings.maxSteerAngle * kDegToRad);
    EXPECT_NEAR(FitRadius(rearAxle), expected, 0.2f * expected);
    // Turning the way the input says: positive steer turns right (clockwise from above).
    EXPECT_GT(Body(car).angularVelocity().y * steer, 0);
    EXPECT_GT(car.transform().up().y, 0.99f);
  }
}

TEST_P(VehicleCars, DroppedFromAMetreSettlesOnFourWheels) {
  const CarCase& c = GetParam();
  VehicleFixture f;
  f.FlatGround();
  Object& car = f.Car(c, {0, 1, 0});
  RigidBody& rb = Body(car);
  f.Seconds(3);
  EXPECT_EQ(GroundedWheels(car), 4);
  EXPECT_GT(car.transform().up().y, 0.9999f);
  EXPECT_LT(Magnitude(rb.velocity()), 0.01f);
  EXPECT_LT(Magnitude(rb.angularVelocity()), 0.01f);
  // At rest for good: no bounce, creep or jitter over the next seconds.
  const Vec3 rest = car.transform().position();
  // The largest speed of any step is kept, because a jitter can be near zero at the moment of a
  // single reading.
  float worst = 0;
  for (int i = 0; i < 50 * 5; ++i) {
    f.Frame();
    worst = std::max(worst, Magnitude(rb.velocity()));
  }
  EXPECT_LT(worst, 0.005f);
  // Catches what the speed limit lets through: a creep of 0.004 m/s passes the check above but
  // moves the car 2 cm in five seconds.
  EXPECT_LT(Distance(car.transform().position(), rest), 0.005f);
  // Resting with its wheel centres where the geometry puts them.
  EXPECT_NEAR(rest.y, -(c.geometry.wheelHeight - c.geometry.wheelRadius), 0.02f);
}

TEST_P(VehicleCars, LoweringTheTopSpeedMidRunSlowsTheCarToTheNewLimit) {
  const CarCase& c = GetParam();
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, c);
  VehiclePhysics& vp = Physics(car);
  vp.SetInputs(0, 1, 0);
  ASSERT_TRUE(
      f.StepUntil([&] { return vp.currentSpeed() > 0.95f * c.settings.maxForwardSpeed; }, 30));
  // A finished car's slow lap.
  vp.SetMaxForwardSpeed(20);
  // The throttle is still fully down, so the car has to lose speed through the limit alone, with
  // no help from the driver.
  ASSERT_TRUE(f.StepUntil([&] { return vp.currentSpeed() < 21; }, 5));
  // Start values that the first sample replaces on both sides. The new limit must be held from
  // below as well as above, so both ends are recorded.
  float lo = 1e9f, hi = 0;
  for (int i = 0; i < 50 * 5; ++i) {
    f.Frame();
    lo = std::min(lo, vp.currentSpeed());
    hi = std::max(hi, vp.currentSpeed());
  }
  EXPECT_GT(lo, 19);
  EXPECT_LT(hi, 21);
  EXPECT_GT(car.transform().up().y, 0.999f);
  // And back up again.
  vp.SetMaxForwardSpeed(c.settings.maxForwardSpeed);
  // Full throttle has been held since the start of the test, so raising the limit is enough to set
  // the car accelerating again.
  f.Seconds(2);
  EXPECT_GT(vp.currentSpeed(), 25);
}

// Angle between where the car points and where it goes, in degrees.
float BodySlip(Object& car) {
  const Vec3 v = Body(car).velocity();
  const float speed = Magnitude(v);
  // Below 3 m/s the direction of travel says little, and at standstill the division would be by
  // zero. A car that turns round only while crawling therefore counts as having no slip.
  if (speed < 3) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. The result
  // has no sign and runs from 0 to 180: 10 m/s forward with 2 m/s sideways is about 11 degrees,
  // and straight reverse is 180.
  return std::acos(std::clamp(Dot(v, car.transform().forward()) / speed, -1.0f, 1.0f)) / kDegToRad;
}

enum class Manoeuvre { SteerOnTheThrottle, SteerOnTheBrake, Slalom };

// Full lock at speed, the way a touch player steers: the car runs wide or slides, but never
// spins round or rolls over.
TEST_P(VehicleCars, FullLockAtSpeedNeitherSpinsNorRollsTheCar) {
  const CarCase& c = GetParam();
  // One moderate speed shared by all cars, then each car's own limit. With three manoeuvres that
  // makes six runs per car, each in its own world.
  for (float kmh : {40.0f, c.settings.maxForwardSpeed}) {
    for (Manoeuvre m :
         {Manoeuvre::SteerOnTheThrottle, Manoeuvre::SteerOnTheBrake, Manoeuvre::Slalom}) {
      VehicleFixture f;
      f.FlatGround();
      Object& car = SettledCar(f, c);
      VehiclePhysics& vp = Physics(car);
      Body(car).SetVelocity(car.transform().forward() * (kmh / kKmhPerMps));
      float lowest = 1, slip = 0;
      for (int i = 0; i < 50 * 8; ++i) {
        // Once the car has all but stopped the brake is let go and the throttle comes on, so the
        // rest of the eight seconds still loads the tyres at full lock.
        const bool braking = m == Manoeuvre::SteerOnTheBrake && vp.currentSpeed() > 0.1f;
        // The slalom changes lock every 50 steps, one second: right first, then left. The other
        // manoeuvres keep right lock throughout.
        const float steer = m == Manoeuvre::Slalom && (i / 50) % 2 ? -1.0f : 1.0f;
        vp.SetInputs(steer, braking ? 0 : 0.58f, braking ? 0.5f : 0);
        f.Frame();
        lowest = std::min(lowest, car.transform().up().y);
        slip = std::max(slip, BodySlip(car));
      }
      SCOPED_TRACE(::testing::Message() << kmh << " km/h, manoeuvre " << static_cast<int>(m));
      // An up.y of 0.95 is a lean of about 18 degrees, and it is the worst of the whole run. The
      // wheel count below looks at the last step only and allows one wheel to be off the ground.
      EXPECT_GT(lowest, 0.95f);
      EXPECT_LT(slip, 25);
      EXPECT_GE(GroundedWheels(car), 3);
    }
  }
}

// ---- pause -------------------------------------------------------------------------------

constexpr int kDriveSteps = 100;  // before the pause
// 61/60 s is about 50.8 steps of 0.02 s, so time wrongly saved up during the pause would show as a
// shift in the track compared afterwards.
constexpr int kPauseFrames = 61;  // of 1/60 s: not a whole number of steps
constexpr int kAfterSteps = 150;  // compared after the resume

// The reference run and the paused run both take their inputs from here, as their paths can only
// match if these are the same. The steering makes the car turn, so yaw is put to the test too.
void Drive(VehiclePhysics& vp) {
  vp.SetInputs(0.4f, 1, 0);
}

// Where a car that was never paused is, step by step, after the same start.
std::vector<Vec3> UnpausedTrack(const CarCase& c) {
  // Must go through the same calls in the same order as the paused test: ground, settled car,
  // inputs, kDriveSteps. Entry i is the position after i + 1 further steps.
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, c);
  Drive(Physics(car));
  f.Steps(kDriveSteps);
  std::vector<Vec3> track;
  for (int i = 0; i < kAfterSteps; ++i) {
    f.Frame();
    track.push_back(car.transform().position());
  }
  return track;
}

// The race's pause: the engine holds the simulation and the car falls silent.
TEST(VehiclePause, HeldWithTheSimulationTheCarGoesOnAlongItsOwnPath) {
  const CarCase c = MidCar();
  const std::vector<Vec3> unpaused = UnpausedTrack(c);
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, c);
  VehiclePhysics& vp = Physics(car);
  RigidBody& rb = Body(car);
  Drive(vp);
  f.Steps(kDriveSteps);

  const Vec3 v = rb.velocity();
  const Vec3 w = rb.angularVelocity();
  const float speed = vp.currentSpeed();
  // Guards the test itself: a car that was standing or going straight would make the frozen pose
  // and the matching path prove little.
  ASSERT_GT(speed, 20);
  ASSERT_GT(std::fabs(w.y), 0.1f);
  const Vec3 at = car.transform().position();
  const Quat facing = car.transform().rotation();
  // Two separate switches. The engine's stops the simulation, the component's silences the car;
  // both are released again before the next frame runs.
  f.engine.SetSimulationPaused(true);
  vp.SetPaused(true);
  EXPECT_FALSE(vp.audioAudible());
  for (int i = 0; i < kPauseFrames; ++i) {
    // Runs whole engine frames with the headless frame time, so the rest of the frame still
    // happens while the simulation is held.
    f.engine.Frame(kHeadlessFrameDelta);
    ASSERT_EQ(car.transform().position(), at) << "frame " << i;
    ASSERT_EQ(car.transform().rotation(), facing) << "frame " << i;
  }
  EXPECT_EQ(rb.velocity(), v);
  EXPECT_EQ(rb.angularVelocity(), w);
  EXPECT_EQ(vp.currentSpeed(), speed);
  EXPECT_EQ(GroundedWheels(car), 4) << "still on its wheels";

  f.engine.SetSimulationPaused(false);
  vp.SetPaused(false);
  EXPECT_TRUE(vp.audioAudible());
  // To the bit along the path of a car that never stopped: contacts and all were kept.
  for (int i = 0; i < kAfterSteps; ++i) {
    f.Frame();
    // No tolerance on purpose: anything that lets the pause leak into the simulation, even in the
    // last bit, fails here. This relies on one fixture Frame being one step in both runs.
    ASSERT_EQ(car.transform().position(), unpaused[i]) << "step " << i;
  }
}

// ---- hills -------------------------------------------------------------------------------

float HillHeight(float x, float z) {
  // The steepest grade is at most 2/40 + 0.6/17 = 0.085. Curvature is at most 2/40² + 0.6/17² =
  // 0.0033 per metre, hence the 300 m radius. The last term lifts the road by 3 cm for each metre
  // towards +x.
  return 2.0f * std::sin(z / 40.0f) + 0.6f * std::sin(z / 17.0f + 1.0f) + 0.03f * x;
}

// A 40 m wide road 1.6 km long over rolling hills (grades up to 8 %, crests and dips down to a
// 300 m radius) with a 3 % camber.
std::shared_ptr<const MeshData> HillRoad() {
  auto mesh = std::make_shared<MeshData>();
  // Counts of cells, so there is one more vertex each way: 11 across, 4 m apart from x = -20 to
  // 20, and 1601 along, 1 m apart from z = -50 to 1550. The car starts at z = 0 with 50 m of road
  // behind it.
  const int across = 10, along = 1600;
  for (int j = 0; j <= along; ++j) {
    for (int i = 0; i <= across; ++i) {
      const float x = -20.0f + 4.0f * static_cast<float>(i);
      const float z = -50.0f + static_cast<float>(j);
      mesh->vertices.push_back({x, HillHeight(x, z), z});
    }
  }
  // Matches the order in which the vertices were added, row by row along z: at(2, 3) = 3 * 11 + 2
  // = 35. Swapping the loops above would break it.
  const auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (across + 1) + i); };
  for (int j = 0; j < along; ++j) {
    for (int i = 0; i < across; ++i) {
      // Two triangles per cell sharing a diagonal. Both are wound the same way, with the cross
      // product of their edges pointing up; keep that if the order changes.
      mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j),
                                                 at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  return mesh;
}

class VehicleHills : public ::testing::TestWithParam<CarCase> {};
INSTANTIATE_TEST_SUITE_P(Cars, VehicleHills, ::testing::ValuesIn(AllCars()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(VehicleHills, HoldsTheRoadAtEverySpeedUpTo80) {
  CarCase c = GetParam();
  // One limit for all cars: the light car's own 50 km/h would keep it from ever reaching the 80
  // km/h run.
  c.settings.maxForwardSpeed = 100;
  const std::shared_ptr<const MeshData> road = HillRoad();
  for (float kmh : {20.0f, 50.0f, 80.0f}) {
    VehicleFixture f;
    f.engine.CreateObject("Road").AddComponent<MeshCollider>(road);
    Object& car = SettledCar(f, c, {0, HillHeight(0, 0), 0});
    VehiclePhysics& vp = Physics(car);
    Body(car).SetVelocity(car.transform().forward() * (kmh / kKmhPerMps));
    float lowest = 1, slowest = 1e9f, fastest = 0;
    int airborne = 0;
    // Enough steps for 1000 m at the target speed, for example 9000 at 20 km/h. Even at the
    // fastest speed allowed below, 1.2 times the target, the car covers 1200 m and stays on the
    // mesh.
    const int steps = static_cast<int>(1000 / (kmh / kKmhPerMps) / kFixedStep);
    for (int i = 0; i < steps; ++i) {
      // Keeps to the centre line as a driver would.
      const float x = car.transform().position().x;
      const float heading = car.transform().forward().x;
      // The offset steers back to the centre and the heading term eases off on the way, which
      // stops the car from weaving. One metre to the right and pointing straight gives -0.3; once
      // forward.x is -0.15 the two cancel and the wheels are straight.
      HoldSpeed(vp, kmh, std::clamp(-0.3f * x - 2.0f * heading, -1.0f, 1.0f));
      f.Frame();
      lowest = std::min(lowest, car.transform().up().y);
      // The first second is left out while the car finds its speed on the slope.
      if (i > 50) {
        slowest = std::min(slowest, vp.currentSpeed());
        fastest = std::max(fastest, vp.currentSpeed());
      }
      if (GroundedWheels(car) < 4) ++airborne;
    }
    SCOPED_TRACE(kmh);
    EXPECT_GT(car.transform().position().z, 900);
    EXPECT_LT(std::fabs(car.transform().position().x), 1.5f);
    EXPECT_GT(lowest, 0.97f);
    // At least one wheel may be off the ground in fewer than 2 % of the steps, about 180 of the
    // 9000 at 20 km/h.
    EXPECT_LT(airborne, steps / 50);
    EXPECT_GT(slowest, kmh * 0.8f);
    EXPECT_LT(fastest, kmh * 1.2f);
  }
}

struct SlopeCase {
  const char* name;
  float yaw;  // degrees: 0 faces up the slope, 90 stands across it
  // GoogleTest finds this by argument-dependent lookup and shows the name in its messages; without
  // it the struct would be printed as raw bytes.
  friend void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }
};

class VehicleSlope : public ::testing::TestWithParam<SlopeCase> {};
INSTANTIATE_TEST_SUITE_P(Ways, VehicleSlope,
                         ::testing::Values(SlopeCase{"UpTheSlope", 0}, SlopeCase{"Across", 90},
                                           SlopeCase{"DownTheSlope", 180}),
                         [](const auto& info) { return std::string(info.param.name); });

// A parked car on a 10 % slope holds on its brake without creeping or jittering.
TEST_P(VehicleSlope, ParkedOnTheBrakeStaysPut) {
  VehicleFixture f;
  Object& ground = f.engine.CreateObject("Slope");
  // A grade of 0.1 is an angle of atan(0.1), about 5.7 degrees, and Euler takes degrees. The
  // negative pitch makes the ground rise towards +z, the way a car with yaw 0 faces.
  ground.transform().SetLocalRotation(Quat::Euler(-std::atan(0.1f) / kDegToRad, 0, 0));
  ground.AddComponent<MeshCollider>(FlatMesh(200));
  Object& car = f.Car(MidCar(), {0, 0.5f, 0}, GetParam().yaw);
  // The brake is on before the first step, since a car left to settle without it would roll away
  // down the slope.
  Physics(car).SetInputs(0, 0, 1);
  f.Seconds(3);
  const Vec3 at = car.transform().position();
  float worst = 0;
  for (int i = 0; i < 50 * 10; ++i) {
    f.Frame();
    worst = std::max(worst, Magnitude(Body(car).velocity()));
  }
  EXPECT_EQ(GroundedWheels(car), 4);
  EXPECT_LT(worst, 0.005f);
  // Stricter than the speed limit over this time: 0.005 m/s held for ten seconds would be 5 cm,
  // and only 1 cm is allowed.
  EXPECT_LT(Distance(car.transform().position(), at), 0.01f);
}

// ---- the component's values ----------------------------------------------------------------

TEST(VehiclePhysicsValues, SpeedIsSignedKmhAlongTheCar) {
  VehicleFixture f;
  Object& car = f.Car(MidCar(), {}, 90);  // facing +x
  Body(car).SetUseGravity(false);
  f.Frame();
  // Only the part along the car counts: 10 m/s is 36 km/h, whereas the full length of this
  // velocity would be about 37.6. No step runs between setting and reading, so the speed has to
  // come from the body's present velocity.
  Body(car).SetVelocity({10, 0, 3});
  EXPECT_NEAR(Physics(car).currentSpeed(), 36, 1e-3f);
  Body(car).SetVelocity({-5, 0, 0});
  EXPECT_NEAR(Physics(car).currentSpeed(), -18, 1e-3f);
}

TEST(VehiclePhysicsValues, InputsAreClampedToTheirRanges) {
  VehiclePhysics vp;
  // Every value lies outside its range. Steering and throttle go from -1 to 1, a negative throttle
  // being reverse, while brake and handbrake go from 0 to 1.
  vp.SetInputs(-3, 2, 5, -1);
  EXPECT_EQ(vp.steerInput(), -1);
  EXPECT_EQ(vp.throttleInput(), 1);
  EXPECT_EQ(vp.brakeInput(), 1);
  EXPECT_EQ(vp.handbrakeInput(), 0);
  vp.SetThrottleInput(-0.5f);
  EXPECT_EQ(vp.throttleInput(), -0.5f);
}

TEST(VehiclePhysicsValues, EverySettingReadsBackWhatWasWritten) {
  VehiclePhysics vp(MidCar().settings);
  // All the numbers differ from one another, so a setter that wrote to the wrong field would be
  // noticed.
  vp.SetMaxForwardSpeed(20);
  vp.SetMaxReverseSpeed(11);
  vp.SetMaxDriveForce(1234);
  vp.SetDriveCurveShape(0.42f);
  vp.SetBrakeForce(4321);
  vp.SetTyreFriction(1.15f);
  vp.SetTractionControl(0.375f);
  vp.SetAeroDrag(0.4025f);
  vp.SetMaxSteerAngle(28);
  vp.SetHighSpeedSteerAngle(7);
  vp.SetFrontWheelDrive(true);
  const VehicleSettings& s = vp.settings();
  EXPECT_EQ(s.maxForwardSpeed, 20);
  EXPECT_EQ(vp.maxReverseSpeed(), 11);
  EXPECT_EQ(vp.maxDriveForce(), 1234);
  EXPECT_EQ(vp.driveCurveShape(), 0.42f);
  EXPECT_EQ(vp.brakeForce(), 4321);
  EXPECT_EQ(vp.tyreFriction(), 1.15f);
  EXPECT_EQ(vp.tractionControl(), 0.375f);
  EXPECT_EQ(vp.aeroDrag(), 0.4025f);
  EXPECT_EQ(vp.maxSteerAngle(), 28);
  EXPECT_EQ(vp.highSpeedSteerAngle(), 7);
  EXPECT_TRUE(vp.frontWheelDrive());
}

TEST(VehiclePhysicsValues, AudioAndTyreEffectFlags) {
  VehicleFixture f;
  Object& car = f.Car(MidCar());
  VehiclePhysics& vp = Physics(car);
  EXPECT_TRUE(vp.audioEnabled());
  EXPECT_TRUE(vp.audioAudible());
  EXPECT_TRUE(vp.tyreEffectsEnabled());
  vp.SetAudioEnabled(false);
  vp.SetTyreEffectsEnabled(false);
  EXPECT_FALSE(vp.audioAudible());
  EXPECT_FALSE(vp.tyreEffectsEnabled());
  // Audio is switched back on first, so that the silence checked next can only come from the
  // disabled component.
  vp.SetAudioEnabled(true);
  vp.SetEnabled(false);
  EXPECT_FALSE(vp.audioAudible());
}

TEST(VehiclePhysicsValues, SteeringSpreadsOverTheFrontWheelsAndNarrowsWithSpeed) {
  VehicleFixture f;
  f.FlatGround();
  const CarCase c = MidCar();
  Object& car = SettledCar(f, c);
  VehiclePhysics& vp = Physics(car);
  // The brake keeps the car standing, so that speed does not narrow the lock while the full angle
  // is measured.
  vp.SetInputs(1, 0, 1);
  // The wheels turn at the rack's pace: lock to lock in half a second.
  f.Frame();
  // Lock to lock is twice the maximum angle, so half a second for it means four times the maximum
  // per second, or 8 % of it in one step of 0.02 s. Full lock takes 12.5 steps, which the 15 that
  // follow cover.
  EXPECT_NEAR(vp.steerAngle(), c.settings.maxSteerAngle * 4 * kFixedStep, 1e-4f);
  f.Steps(15);
  EXPECT_FLOAT_EQ(vp.steerAngle(), c.settings.maxSteerAngle);
  // Turning right: the right wheel is the inner one and turns further.
  const float left = Wheel(car, "WheelFL").steerAngle();
  const float right = Wheel(car, "WheelFR").steerAngle();
  EXPECT_GT(right, left);
  EXPECT_GT(left, 0);
  EXPECT_EQ(Wheel(car, "WheelRL").steerAngle(), 0);
  // Both aim round the same centre on the rear axle's line.
  const float l = c.geometry.wheelBase, t = c.geometry.trackWidth;
  // Distance from the middle of the rear axle to the turning centre; each front wheel is half a
  // track nearer or farther. With a 2.6 m wheelbase, 1.6 m track and 30 degree lock it is 4.5 m,
  // and the wheels stand at about 35 degrees inside and 26 outside.
  const float centre = l / std::tan(c.settings.maxSteerAngle * kDegToRad);
  EXPECT_NEAR(std::tan(right * kDegToRad), l / (centre - t / 2), 1e-3f);
  EXPECT_NEAR(std::tan(left * kDegToRad), l / (centre + t / 2), 1e-3f);
  vp.SetInputs(-1, 0, 1);
  // Going from one lock to the other takes 25 steps. The left wheel is now the inner one and must
  // mirror the angle the right one had.
  f.Steps(30);
  EXPECT_FLOAT_EQ(Wheel(car, "WheelFL").steerAngle(), -right);

  // At top speed only the high-speed lock is left.
  Body(car).SetVelocity(car.transform().forward() * (c.settings.maxForwardSpeed / kKmhPerMps));
  // Full throttle keeps the car near its top speed while the steering turns; if it slowed down,
  // the lock would widen again.
  vp.SetInputs(1, 1, 0);
  f.Steps(30);
  EXPECT_NEAR(vp.steerAngle(), c.settings.highSpeedSteerAngle, 0.5f);
}

TEST(VehiclePhysicsValues, ADisabledComponentPushesNothing) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, MidCar());
  VehiclePhysics& vp = Physics(car);
  const float rideHeight = car.transform().position().y;
  vp.SetInputs(0, 1, 0);
  vp.SetEnabled(false);
  f.Seconds(2);
  // Down on its shell, going nowhere; the wheels still see the ground.
  EXPECT_LT(car.transform().position().y, rideHeight - 0.05f);
  EXPECT_LT(Magnitude(Body(car).velocity()), 0.05f);
  EXPECT_EQ(GroundedWheels(car), 4);
  // The throttle set before the component was disabled is not set again: inputs outlast the
  // switch, and the car drives off as soon as it is enabled.
  vp.SetEnabled(true);
  f.Seconds(2);
  EXPECT_GT(vp.currentSpeed(), 20);
}

TEST(VehiclePhysicsValues, ADisabledWheelNeitherTouchesNorCarries) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, MidCar());
  Wheel(car, "WheelFL").SetEnabled(false);
  f.Seconds(2);
  EXPECT_FALSE(Wheel(car, "WheelFL").isGrounded());
  WheelHit hit;
  EXPECT_FALSE(Wheel(car, "WheelFL").GetGroundHit(hit));
  // Its corner sinks.
  const Vec3 corner = car.transform().TransformPoint({-0.8f, 0, 1.3f});
  // The corner diagonally across is the one to compare with, as the car tips towards the wheel
  // that no longer carries.
  const Vec3 opposite = car.transform().TransformPoint({0.8f, 0, -1.3f});
  EXPECT_LT(corner.y, opposite.y - 0.03f);
}

TEST(WheelColliderHits, ReportTheGroundAndIgnoreTheCarsOwnColliders) {
  VehicleFixture f;
  Object& ground = f.FlatGround({0.8f, 0.7f, 0});
  const CarCase c = MidCar();
  Object& car = f.Car(c, {0, 0.02f, 0});
  // Parts of the car right in the wheels' rays: a solid undertray and a trigger.
  Object& tray = f.scene().CreateObject("Undertray", &car);
  tray.transform().SetLocalPosition({0, 0.3f, 0});
  // Both boxes reach past all four wheels, so a ray that did not skip the car's own colliders
  // would report one of them in place of the ground.
  tray.AddComponent<BoxCollider>(Vec3{2.2f, 0.05f, 5});
  Object& sensor = f.scene().CreateObject("Sensor", &car);
  sensor.transform().SetLocalPosition({0, 0.2f, 0});
  sensor.AddComponent<BoxCollider>(Vec3{2.2f, 0.1f, 5}).SetTrigger(true);
  f.Seconds(2);
  const float weight = c.geometry.mass * 9.81f;
  // With the car at rest the four wheel forces have to add up to its weight. A wheel held up by
  // something else would leave the sum short.
  float carried = 0;
  for (const char* name : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
    SCOPED_TRACE(name);
    WheelHit hit;
    ASSERT_TRUE(Wheel(car, name).GetGroundHit(hit));
    EXPECT_EQ(hit.collider, ground.GetComponent<Collider>());
    EXPECT_FLOAT_EQ(hit.staticFriction, 0.8f);
    ExpectNear(hit.normal, Vec3::Up(), 1e-4f);
    EXPECT_NEAR(hit.point.y, 0, 1e-4f);
    ExpectNear(hit.forwardDir, Vec3::Forward(), 1e-3f);
    ExpectNear(hit.sidewaysDir, Vec3::Right(), 1e-3f);
    EXPECT_NEAR(hit.forwardSlip, 0, 1e-4f);
    EXPECT_NEAR(Wheel(car, name).rpm(), 0, 0.5f);
    carried += hit.force;
  }
  EXPECT_NEAR(carried, weight, 0.01f * weight);
}

TEST(WheelColliderHits, RpmFollowsTheRoadSpeed) {
  VehicleFixture f;
  f.FlatGround();
  Object& car = SettledCar(f, MidCar());
  Physics(car).SetInputs(0, 0.3f, 0);
  f.Seconds(3);
  const float v = Physics(car).currentSpeed() / kKmhPerMps;
  const WheelCollider& front = Wheel(car, "WheelFL");  // not driven: rolls freely
  // Road speed over radius is rad/s; 60 / 2π turns it into turns per minute. At 10 m/s on a 0.34 m
  // wheel that is about 281.
  EXPECT_NEAR(front.rpm(), v / front.radius() * 60 / (2 * 3.14159265f), 1);
  Vec3 at;
  Quat turned;
  front.GetWorldPose(at, turned);
  EXPECT_NEAR(at.y, front.radius(), 0.01f);
}

TEST(VehicleCopies, ACopiedCarDrivesOnItsOwn) {
  VehicleFixture f;
  f.FlatGround();
  Object& original = SettledCar(f, MidCar());
  Object& copy = f.engine.Instantiate(original, {10, 0.02f, 0}, Quat{});
  // Only the copy gets throttle. Were its wheels or body still tied to the original, the original
  // would move or the copy would stay put, and the checks below look at both cars.
  Physics(copy).SetInputs(0, 1, 0);
  f.Seconds(3);
  EXPECT_GT(Physics(copy).currentSpeed(), 30);
  EXPECT_EQ(Physics(copy).wheelCount(), 4u);
  EXPECT_NEAR(Physics(original).currentSpeed(), 0, 0.01f);
}

// ---- settings at run time ------------------------------------------------------------------

enum class Measure {
  BrakeDistance,  // m from 40 km/h at full brake
  TimeTo40,       // s from rest at full throttle
  TimeToNearTop,  // s from rest to 90 % of top speed
  CoastDown,      // km/h lost in 5 s off the throttle from 50 km/h
};

float Measured(const VehicleSettings& changed, Measure m) {
  VehicleFixture f;
  f.FlatGround();
  CarCase c = MidCar();
  Object& car = SettledCar(f, c);
  VehiclePhysics& vp = Physics(car);
  // The car is built and settled with the mid car's settings and changed only now, so a value read
  // once at build time would have no effect and the comparison would fail.
  vp.SetSettings(changed);  // on a car already on the road
  switch (m) {
    case Measure::BrakeDistance: {
      Body(car).SetVelocity(car.transform().forward() * (40 / kKmhPerMps));
      const Vec3 from = car.transform().position();
      vp.SetInputs(0, 0, 1);
      f.StepUntil([&] { return vp.currentSpeed() < 0.1f; }, 20);
      return Distance(car.transform().position(), from);
    }
    case Measure::TimeTo40:
    case Measure::TimeToNearTop: {
      const float target = m == Measure::TimeTo40 ? 40 : 0.9f * changed.maxForwardSpeed;
      vp.SetInputs(0, 1, 0);
      int steps = 0;
      // Counts the step on which the target is reached. A car that never gets there yields the
      // full 30 s, a slow result and not an error.
      f.StepUntil([&] { return ++steps, vp.currentSpeed() >= target; }, 30);
      return static_cast<float>(steps) * kFixedStep;
    }
    case Measure::CoastDown:
      Body(car).SetVelocity(car.transform().forward() * (50 / kKmhPerMps));
      vp.SetInputs(0, 0, 0);
      f.Seconds(5);
      return 50 - vp.currentSpeed();
  }
  return 0;
}

struct SettingCase {
  const char* name;
  // A plain function pointer, which the lambdas in the table can become only as long as they
  // capture nothing.
  void (*change)(VehicleSettings&);
  Measure measure;
  bool grows;  // the measure grows with the change
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

class VehicleSettingEffect : public ::testing::TestWithParam<SettingCase> {};
INSTANTIATE_TEST_SUITE_P(
    Settings, VehicleSettingEffect,
    ::testing::Values(
        SettingCase{"LessBrakeForceStopsLater", [](VehicleSettings& s) { s.brakeForce *= 0.5f; },
                    Measure::BrakeDistance, true},
        SettingCase{"LessTyreFrictionStopsLater",
                    [](VehicleSettings& s) { s.tyreFriction *= 0.5f; }, Measure::BrakeDistance,
                    true},
        SettingCase{"MoreDriveForceIsQuicker", [](VehicleSettings& s) { s.maxDriveForce *= 1.5f; },
                    Measure::TimeTo40, false},
        SettingCase{"FullerDriveCurveIsQuickerNearTop",
                    [](VehicleSettings& s) { s.driveCurveShape = 1.0f; }, Measure::TimeToNearTop,
                    false},
        SettingCase{"MoreTractionControlGetsOffASlipperyLineQuicker",
                    [](VehicleSettings& s) {
                      s.tyreFriction = 0.35f;
                      s.tractionControl = 1.0f;
                    },
                    Measure::TimeTo40, false},
        SettingCase{"MoreDragSlowsACoastingCar", [](VehicleSettings& s) { s.aeroDrag *= 3; },
                    Measure::CoastDown, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(VehicleSettingEffect, TakesEffectOnACarOnTheRoad) {
  const SettingCase& c = GetParam();
  VehicleSettings base = MidCar().settings;
  // Within the tyres' grip, so that what the drive does is not hidden by wheelspin.
  base.maxDriveForce = 4500;
  // Copied after the drive force is set, so a change that scales it starts from 4500: times 1.5 is
  // 6750.
  VehicleSettings changed = base;
  c.change(changed);
  // This case changes two settings, but only traction control is under test, so the base gets the
  // slippery tyres as well. The condition recognises it by its values; another TimeTo40 case with
  // traction control at exactly 1 would be treated the same way.
  if (c.measure == Measure::TimeTo40 && changed.tractionControl == 1.0f) {
    base.tyreFriction = changed.tyreFriction;  // same slippery tyres, no traction control
    base.tractionControl = 0;
  }
  const float before = Measured(base, c.measure);
  const float after = Measured(changed, c.measure);
  // The effect must exceed 5 % in the expected direction, so a setting that hardly matters fails
  // too: a braking distance of 10 m has to grow beyond 10.5 m.
  if (c.grows) {
    EXPECT_GT(after, before * 1.05f) << before << " -> " << after;
  } else {
    EXPECT_LT(after, before * 0.95f) << before << " -> " << after;
  }
}

}  // namespace
}  // namespace gridline::testing
