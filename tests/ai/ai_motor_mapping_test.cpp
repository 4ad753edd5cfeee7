// The AI's commands on their way to the input bridge, the limits handed to the driver and the
// wheel-mesh animation.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "../platform/vehicle_fixture.hpp"
#include "ai/ai_driver_controller.hpp"
#include "ai/ai_driver_motor.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "race/car_driver.hpp"
#include "vehicle/drive_command.hpp"

namespace gridline::testing {
namespace {

struct MapCase {
  const char* name;
  float steer, motor, brake;
  float outSteer, outMotor, outBrake;
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }
};

class MappingTable : public ::testing::TestWithParam<MapCase> {};

// The component stands alone, without an object, so the mapping must work from its own fields.
// Results land in the underscored members, which the input bridge reads.
TEST_P(MappingTable, Maps) {
  const MapCase& c = GetParam();
  AIMotorMapping m;
  m.steerInput = c.steer;
  m.motorInput = c.motor;
  m.brakeInput = c.brake;
  m.MapCommands();
  EXPECT_NEAR(m._steerInput, c.outSteer, 1e-4f);
  EXPECT_NEAR(m._motorInput, c.outMotor, 1e-6f);
  EXPECT_FLOAT_EQ(m._brakeInput, c.outBrake);
}

// Steering up to 0.6 is swallowed; past it the whole value is divided by 6, not just the excess,
// so 0.61 jumps to about 0.102. The motor changes sign on the way, 1.8 becoming -1.8, while the
// brake passes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Edges, MappingTable,
    ::testing::Values(MapCase{"dead_zone_edge", 0.6f, 0, 0, 0, 0, 0},
                      MapCase{"just_past_dead_zone", 0.61f, 0, 0, 0.61f / 6, 0, 0},
                      MapCase{"full_left", -1, 0, 0, -1.0f / 6, 0, 0},
                      MapCase{"drive", 0, 1.8f, 0, 0, -1.8f, 0},
                      MapCase{"reverse", 0, -0.5f, 1, 0, 0.5f, 1}),
    [](const ::testing::TestParamInfo<MapCase>& i) { return std::string(i.param.name); });

TEST(AIMotorMapping, ZeroMotorIsNotNegativeAndGivesBothPedals) {
  AIMotorMapping m;
  m.MapCommands();
  EXPECT_EQ(m._motorInput, 0);
  // Negating 0.0f gives -0.0f, which still compares equal to 0, so the check above cannot see the
  // difference and the sign bit is tested too.
  EXPECT_FALSE(std::signbit(m._motorInput));

  DriveSituation s;
  s.aiMotor = m._motorInput;
  s.speed = 10;
  // A motor command of exactly 0 is neither forward nor reverse, and at speed 10 the bridge
  // answers with throttle and brake together.
  const DriveCommand c = ComputeDriveCommand(s);
  EXPECT_NEAR(c.throttle, 0.56f, 1e-6f);
  EXPECT_NEAR(c.brake, 0.5f, 1e-6f);
}

TEST(AIMotorMapping, ForwardsToTheWheelAnimationWhenNotFeedingTheBridge) {
  EngineFixture f;
  Object& car = f.engine.CreateObject("Car");
  auto& motor = car.AddComponent<AIDriverMotor>();
  auto& m = car.AddComponent<AIMotorMapping>();
  // The flag is changed before CaptureLimits, which has to run again under the new mode. Commands
  // then go to the motor raw: 0.3 would vanish in the steering dead zone and 1.2 would change sign
  // if they took the bridge's path.
  m.usingAIDriverMotor = false;
  m.CaptureLimits();
  m.steerInput = 0.3f;
  m.motorInput = 1.2f;
  m.brakeInput = 1;
  m.MapCommands();
  EXPECT_FLOAT_EQ(motor.aiSteerAngle, 0.3f);
  EXPECT_FLOAT_EQ(motor.aiSpeedPedal, 1.2f);
  EXPECT_FLOAT_EQ(motor.aiBrakePedal, 1);
  EXPECT_FLOAT_EQ(m._motorInput, 0);
}

struct LimitCase {
  const char* name;
  bool usingAIDriverMotor;
  float driverSteer, driverSpeed;  // the driver's values afterwards
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class LimitTable : public ::testing::TestWithParam<LimitCase> {};

// The car's 33 and 140 differ from the driver's 20 and 200, so the result shows whose values won.
// The mapping records the car's limits in both modes, but passes them to the driver in AI mode
// alone.
TEST_P(LimitTable, HandsLimitsToTheDriver) {
  const LimitCase& c = GetParam();
  EngineFixture f;
  Object& car = f.engine.CreateObject("Car");
  VehicleSettings settings;
  settings.maxSteerAngle = 33;
  settings.maxForwardSpeed = 140;
  car.AddComponent<VehiclePhysics>(settings);
  auto& driver = car.AddComponent<AIDriverController>();
  auto& m = car.AddComponent<AIMotorMapping>();
  // Added to a live object it has captured already, as the template's default flag said.
  driver.steerAngle = 20;
  // Both driver values are written after the mapping was added, since that first capture may have
  // replaced them.
  driver.m_calcMaxSpeed = 200;
  m.usingAIDriverMotor = c.usingAIDriverMotor;
  m.CaptureLimits();
  EXPECT_FLOAT_EQ(driver.steerAngle, c.driverSteer);
  EXPECT_FLOAT_EQ(driver.m_calcMaxSpeed, c.driverSpeed);
  EXPECT_FLOAT_EQ(m.steerMax, 33);
  EXPECT_FLOAT_EQ(m.speedMax, 140);
}

INSTANTIATE_TEST_SUITE_P(Modes, LimitTable,
                         ::testing::Values(LimitCase{"ai", true, 33, 140},
                                           LimitCase{"not_ai", false, 20, 200}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) {
                           return std::string(i.param.name);
                         });

// ---- AIDriverMotor -------------------------------------------------------------------------

TEST(AIDriverMotor, SpinAndSteerAngles) {
  // 600 revolutions a minute are 10 a second, or 3600 degrees, which makes 72 in 0.02 s. The last
  // argument sets the direction.
  EXPECT_NEAR(WheelSpinDegrees(600, 0.02f, 1), 72, 1e-3f);
  EXPECT_NEAR(WheelSpinDegrees(600, 0.02f, -1), -72, 1e-3f);
  EXPECT_NEAR(SteeredMeshYaw(20, 0), 25, 1e-4f);
  // The second angle is subtracted from the yaw: 25 - 180 = -155.
  EXPECT_NEAR(SteeredMeshYaw(20, 180), -155, 1e-4f);
}

TEST(AIDriverMotor, TurnsTheFrontMeshesWithTheirColliders) {
  VehicleFixture f;
  Object& car = f.Car(LightCar());
  Object& flMesh = f.engine.CreateObject("FLMesh");
  Object& frMesh = f.engine.CreateObject("FRMesh");
  auto& motor = car.AddComponent<AIDriverMotor>();
  motor.flWheel = ObjectRef(flMesh);
  motor.frWheel = ObjectRef(frMesh);
  WheelCollider& fl = Wheel(car, "WheelFL");
  fl.SetSteerAngle(20);
  motor.flWheelCollider = ComponentRef<WheelCollider>(fl);
  motor.frWheelCollider = ComponentRef<WheelCollider>(Wheel(car, "WheelFR"));
  motor.SteelWheels();
  // The collider's 20 degrees reach the mesh as the same 25 that SteeredMeshYaw(20, 0) gives.
  EXPECT_NEAR(flMesh.transform().localEulerAngles().y, 25, 1e-3f);
}

TEST(AIDriverMotor, NamesTheCarWithoutWheelMeshesUnlessPaused) {
  // A new engine and log per pass keep the warning of the unpaused run out of the paused one.
  for (bool paused : {false, true}) {
    EngineFixture f;
    Object& car = f.engine.CreateObject("Lonely");
    car.AddComponent<AIDriverMotor>();
    CarDriver::paused = paused;
    f.Frame();
    // The flag is static and outlives the fixture, so it is put back before the check; left set,
    // it would pause later tests.
    CarDriver::paused = false;
    EXPECT_EQ(f.log.HasLine(LogLevel::Warning, "Lonely"), !paused) << paused;
  }
}

}  // namespace
}  // namespace gridline::testing
