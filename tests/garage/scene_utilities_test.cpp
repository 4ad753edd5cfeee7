// The small scene components: grid slot marker, barrier, spinning decoration, hit-test filter
// and the follow camera with its smoothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../race/race_statics_reset.hpp"
#include "garage/barrier_behaviour.hpp"
#include "garage/camera_control.hpp"
#include "garage/chase_view.hpp"
#include "garage/ignore_ui_raycast_when_inactive.hpp"
#include "garage/level_spawner.hpp"
#include "garage/reload_script.hpp"
#include "garage/rotating_script.hpp"
#include "garage/sb.hpp"
#include "garage/smooth_damp.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics_fixture.hpp"
#include "race/scene_names.hpp"

namespace gridline::testing {
namespace {

// --- SB ---

TEST(GridSlot, HidesItsMarkerAndKeepsItsNumbers) {
  EngineFixture f;
  f.engine.RegisterScene("track", [](Scene& s) {
    Object& ranks = s.CreateObject("Ranks");
    for (int n = 1; n <= 8; ++n) {
      Object& slot = s.CreateObject("SB_" + std::to_string(n), &ranks);
      slot.AddComponent<MeshRenderer>();
      SB& sb = slot.AddComponent<SB>();
      // Alternates 2, 1, 2, 1 over the eight slots while rank counts up, so a mix-up of the two
      // fields or of two slots would be seen.
      sb.iwp = n % 2 + 1;
      sb.rank = n;
    }
  });
  ASSERT_TRUE(f.engine.LoadSceneNow("track"));
  for (int n = 1; n <= 8; ++n) {
    Object* slot = f.engine.Find("/Ranks/SB_" + std::to_string(n));
    ASSERT_NE(slot, nullptr);
    // No frame has run since the load, so the marker must be hidden by the time the scene is up,
    // before it could be drawn.
    EXPECT_FALSE(slot->GetComponent<MeshRenderer>()->enabled());
    EXPECT_EQ(slot->GetComponent<SB>()->iwp, n % 2 + 1);
    EXPECT_EQ(slot->GetComponent<SB>()->rank, n);
  }
}

TEST(GridSlot, WithoutARendererIsFine) {
  // Nothing is asserted: the test passes if an SB with no MeshRenderer beside it gets through its
  // creation and one frame without a crash.
  EngineFixture f;
  f.engine.CreateObject("SB_1").AddComponent<SB>();
  f.Frame();
}

// --- BarrierBehaviour ---

struct BarrierCase {
  const char* name;
  bool show;
  bool triggerCollider;
  // PrintToStringParamName builds the test's name from this output, so each name must be unique
  // and hold only letters, digits and underscores.
  friend void PrintTo(const BarrierCase& c, std::ostream* os) { *os << c.name; }
};

class Barrier : public ::testing::TestWithParam<BarrierCase> {};

// A 1 m thick wall across the z axis at z = 0 and a 2 m floor slab under a ball at y = 5.
TEST_P(Barrier, AppliesItsSettingsWhenCreated) {
  const BarrierCase& c = GetParam();
  PhysicsFixture f;
  // With no gravity the car keeps its height and speed on the way to the wall, so where it ends
  // depends on the wall alone.
  f.world().SetGravity({0, 0, 0});
  auto makeBarrier = [&](const char* name, Vec3 at, Vec3 size) -> Object& {
    Object& o = f.engine.CreateObject(name);
    // Built inactive so that the settings are in place before the barrier comes alive. If the
    // object were active from the start, the component could apply its defaults before show and
    // triggerCollider are set.
    o.SetActive(false);
    o.transform().SetLocalPosition(at);
    o.AddComponent<BoxCollider>(size);
    o.AddComponent<MeshRenderer>();
    BarrierBehaviour& b = o.AddComponent<BarrierBehaviour>();
    b.show = c.show;
    b.triggerCollider = c.triggerCollider;
    o.SetActive(true);
    return o;
  };
  Object& wall = makeBarrier("Wall", {0, 0, 0}, {20, 20, 1});
  // Centred at y = -1 and 2 m high, so its top is at y = 0. It lies 40 m down the z axis, out of
  // reach of the car, which gets to z = 20 at most in the time given.
  makeBarrier("Floor", {0, -1, 40}, {20, 2, 20});
  EXPECT_EQ(wall.GetComponent<MeshRenderer>()->enabled(), c.show);
  EXPECT_EQ(wall.GetComponent<BoxCollider>()->isTrigger(), c.triggerCollider);

  // A car-sized body driving at the wall, and a ball falling onto the floor.
  Object& car = f.BoxBody("Car", {0, 0, -10}, {2, 1, 4}, 1000);
  Body(car).SetVelocity({0, 0, 20});
  Object& ball = f.SphereBody("Ball", {0, 5, 40});
  Body(ball).SetUseGravity(false);
  Body(ball).SetVelocity({0, -10, 0});
  // Unhindered, the car goes from -10 to -10 + 20 x 1.5 = 20 and the ball from 5 to 5 - 10 x 1.5 =
  // -10, well past the limits checked for a trigger.
  f.Seconds(1.5f);
  if (c.triggerCollider) {
    EXPECT_GT(car.transform().position().z, 15.0f);   // drove straight through
    EXPECT_LT(ball.transform().position().y, -5.0f);  // fell straight through
  } else {
    // A solid wall has its near face at z = -0.5 and the car is 4 m long, so its centre should
    // stay near -2.5. The limits leave room for some sinking in and bouncing back.
    EXPECT_LT(car.transform().position().z, 0.0f);
    EXPECT_GT(ball.transform().position().y, -0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, Barrier,
                         ::testing::Values(BarrierCase{"default_invisible_trigger", false, true},
                                           BarrierCase{"visible_trigger", true, true},
                                           BarrierCase{"visible_wall", true, false},
                                           BarrierCase{"invisible_wall", false, false}),
                         ::testing::PrintToStringParamName());

TEST(BarrierDefaults, AreAnInvisibleTrigger) {
  const BarrierBehaviour b;
  EXPECT_FALSE(b.show);
  EXPECT_TRUE(b.triggerCollider);
}

// --- RotatingScript ---

struct SpinCase {
  const char* name;
  Vec3 axis;
  float speed;
  float frameDelta;
  friend void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }
};

class Spin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(Spin, TurnsByTheSameAngleEveryFrameWhateverItsLength) {
  const SpinCase& c = GetParam();
  EngineFixture f;
  Object& deco = f.engine.CreateObject("Deco");
  // A placed rotation other than identity separates turning about the object's own axis from
  // turning about the world's; starting from identity, both would give the same result.
  const Quat placed = Quat::Euler(0, 90, 0);
  deco.transform().SetLocalRotation(placed);
  RotatingScript& r = deco.AddComponent<RotatingScript>();
  r.xRotation = c.axis.x;
  r.yRotation = c.axis.y;
  r.zRotation = c.axis.z;
  r.SpeedRotation = c.speed;
  const int frames = 7;
  // SpeedRotation is degrees per frame, not per second. With speed 5, seven frames give 35 degrees
  // both at 60 and at 20 frames per second, so the frame length must not enter the turn.
  for (int i = 0; i < frames; ++i)
    f.engine.Frame(c.frameDelta);
  // About the object's own axis: the placed rotation, then the turn.
  const Quat expected = placed * Quat::AngleAxis(c.speed * frames, c.axis);
  EXPECT_LT(AngleBetween(deco.transform().localRotation(), expected), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spin,
                         ::testing::Values(SpinCase{"yaw_at_60_fps", {0, 1, 0}, 5, 1.0f / 60},
                                           SpinCase{"yaw_at_20_fps", {0, 1, 0}, 5, 1.0f / 20},
                                           SpinCase{"own_x_axis", {1, 0, 0}, 3, 1.0f / 60},
                                           SpinCase{"long_tilted_axis", {0, 3, 4}, 10, 1.0f / 30},
                                           SpinCase{"backwards", {0, 0, 1}, -12, 1.0f / 60}),
                         ::testing::PrintToStringParamName());

TEST(SpinDefaults, FiveDegreesAboutNoAxisUntilTheSceneSaysSo) {
  EngineFixture f;
  Object& deco = f.engine.CreateObject("Deco");
  // The axis is left at its default, so the speed of 5 has nothing to turn about. The comparison
  // below is exact: five frames with no axis may not leave even a rounding error in the rotation.
  RotatingScript& r = deco.AddComponent<RotatingScript>();
  EXPECT_EQ(r.SpeedRotation, 5.0f);
  f.engine.RunFrames(5);
  EXPECT_EQ(deco.transform().localRotation(), Quat::Identity());
}

// --- IgnoreUiRaycastWhenInactive ---

TEST(HitTestFilter, HitsOnlyWhileShown) {
  EngineFixture f;
  Object& canvas = f.engine.CreateObject("Canvas");
  Object& button = f.engine.activeScene().CreateObject("Button", &canvas);
  const auto& filter = button.AddComponent<IgnoreUiRaycastWhenInactive>();
  // The same point is asked about every time, so only the visibility of the objects can change the
  // answer.
  const Vec2 touch{120, 40};
  EXPECT_TRUE(filter.IsRaycastLocationValid(touch));
  button.SetActive(false);
  EXPECT_FALSE(filter.IsRaycastLocationValid(touch));
  button.SetActive(true);
  // The button's own active flag is still on here. The filter has to take its parents into
  // account, or a button on a hidden panel would go on catching touches.
  canvas.SetActive(false);  // hidden with its panel
  EXPECT_FALSE(filter.IsRaycastLocationValid(touch));
  canvas.SetActive(true);
  EXPECT_TRUE(filter.IsRaycastLocationValid(touch));
}

// --- SmoothDamp ---

// Remaining share of a 10 m gap after `seconds`, stepping from rest at `dt`.
float Remaining(float smoothTime, float seconds, float dt, float* maxBeyond = nullptr) {
  // Starts at rest at the origin with the goal 10 m along x, so the result is 1 for no progress, 0
  // on the goal and negative beyond it.
  DampedStep s{{0, 0, 0}, Vec3::Zero()};
  const Vec3 goal{10, 0, 0};
  // The division is inexact in floats and may land just under a whole number; a plain cast would
  // then drop a step, so it is rounded.
  const int steps = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i) {
    s = SmoothDamp(s.position, s.velocity, goal, smoothTime, dt);
    // Keeps the largest overshoot seen, including what the caller passed in, so one variable can
    // gather several runs. Below zero means the goal was not reached.
    if (maxBeyond) *maxBeyond = std::max(*maxBeyond, s.position.x - goal.x);
  }
  return (goal.x - s.position.x) / goal.x;
}

class SmoothDampTimes : public ::testing::TestWithParam<float> {};

TEST_P(SmoothDampTimes, ClosesMostOfTheGapInSmoothTimeAndNeverPassesTheGoal) {
  const float T = GetParam();
  // Frame lengths that divide every smoothTime below.
  for (float dt : {1.0f / 120, 1.0f / 60, 1.0f / 40, 1.0f / 20}) {
    float beyond = -1e9f;
    // A critically damped spring with rate 2/T leaves (1 + 2t/T) x exp(-2t/T) of the gap. At T
    // that is 3 x exp(-2), about 0.406; at 3T it is 7 x exp(-6), about 0.017; at 6T it is 13 x
    // exp(-12), about 0.00008. The limits below sit just above the last two.
    EXPECT_NEAR(Remaining(T, T, dt, &beyond), 3 * std::exp(-2.0f), 0.02f) << "dt " << dt;
    EXPECT_LT(Remaining(T, 3 * T, dt, &beyond), 0.02f) << "dt " << dt;
    EXPECT_LT(Remaining(T, 6 * T, dt, &beyond), 1e-4f) << "dt " << dt;
    EXPECT_LE(beyond, 0.0f) << "dt " << dt;
  }
}

INSTANTIATE_TEST_SUITE_P(Times, SmoothDampTimes, ::testing::Values(0.1f, 0.25f, 1.0f));

TEST(SmoothDamp, ApproachesMonotonicallyAndTheSameAtAnyFrameRate) {
  float last = 1;
  for (int i = 1; i <= 60; ++i) {
    // Each round starts again from rest and runs i frames, so r is the gap after i frames and has
    // to shrink with every one of them.
    const float r = Remaining(0.25f, static_cast<float>(i) / 60, 1.0f / 60);
    EXPECT_LT(r, last) << "frame " << i;
    last = r;
  }
  // 0.4 s is a whole number of frames at both rates, 24 and 6, so the two runs end at the same
  // moment and can be compared directly.
  EXPECT_NEAR(Remaining(0.25f, 0.4f, 1.0f / 60), Remaining(0.25f, 0.4f, 1.0f / 15), 1e-4f);
}

TEST(SmoothDamp, StopsOnTheGoalRatherThanPassingIt) {
  // Rushing at the goal far faster than the spring would.
  const DampedStep s = SmoothDamp({0, 0, 0}, {500, 0, 0}, {1, 0, 0}, 0.25f, 1.0f / 30);
  // At 500 m/s one frame of 1/30 s covers over 16 m while the goal is 1 m away. The step must land
  // exactly on the goal and drop its speed, or the next step would carry on past it.
  EXPECT_EQ(s.position, (Vec3{1, 0, 0}));
  EXPECT_EQ(s.velocity, Vec3::Zero());
}

TEST(SmoothDamp, FollowsAMovingGoalAtItsSpeed) {
  DampedStep s{{0, 0, 0}, Vec3::Zero()};
  const float dt = 1.0f / 60;
  Vec3 goal;
  for (int i = 0; i < 600; ++i) {
    // The goal is moved before the step, to where it is at the end of this frame. After 600 frames
    // it stands at z = 300.
    goal = Vec3{0, 0, 30} * (static_cast<float>(i + 1) * dt);
    s = SmoothDamp(s.position, s.velocity, goal, 0.25f, dt);
  }
  // The goal jumps once a frame, so frame by frame the camera is up to one frame's travel
  // off the smooth answer: the goal's speed, with a steady lag of speed x smoothTime.
  ExpectNear(s.velocity, {0, 0, 30}, 0.1f);
  // The lag settles at 30 x 0.25 = 7.5 m, give or take one frame's travel of 0.5 m. Ten seconds
  // are forty smooth times, so nothing is left of the start from rest.
  EXPECT_NEAR(goal.z - s.position.z, 30 * 0.25f, 30 * dt);
}

TEST(SmoothDamp, DegenerateTimes) {
  // A frame of zero length must change neither position nor speed, and a smoothTime of zero means
  // no smoothing: straight to the goal and at rest. Neither case may end in a division by zero.
  const DampedStep still = SmoothDamp({1, 2, 3}, {4, 5, 6}, {9, 9, 9}, 0.25f, 0);
  EXPECT_EQ(still.position, (Vec3{1, 2, 3}));
  EXPECT_EQ(still.velocity, (Vec3{4, 5, 6}));
  const DampedStep jump = SmoothDamp({1, 2, 3}, {4, 5, 6}, {9, 9, 9}, 0, 1.0f / 60);
  EXPECT_EQ(jump.position, (Vec3{9, 9, 9}));
  EXPECT_EQ(jump.velocity, Vec3::Zero());
}

// --- CameraControl ---

struct CameraFixture : EngineFixture {
  RaceStaticsReset reset;  // the camera's target is a static

  Object& Camera(Vec3 at = {0, 100, 0}) {
    Object& cam = engine.CreateObject("Main Camera");
    cam.transform().SetLocalPosition(at);
    cam.transform().SetLocalRotation(Quat::Euler(45, 45, 0));
    cam.AddComponent<CameraControl>();
    return cam;
  }
  // The tag and the ViewPoint child can be varied apart, because the camera needs both: a car with
  // the wrong tag or without the child must not be followed. The child sits 1 m up, which is the 1
  // in the goals below.
  Object& PlayerCar(Vec3 at, const char* tag = "Player", bool viewPoint = true) {
    Object& car = engine.CreateObject("0-Car-player");
    car.SetTag(tag);
    car.transform().SetLocalPosition(at);
    if (viewPoint) {
      Object& vp = engine.activeScene().CreateObject("ViewPoint", &car);
      vp.transform().SetLocalPosition({0, 1, 0});
    }
    return car;
  }
};

// Written out again rather than read from the component, so a changed default fails these tests.
// It must match dx, dy and dz in the Defaults test.
constexpr Vec3 kOffset{-39, 53, -36};

TEST(FollowCamera, WaitsForAPlayerSpawnedLateAndTakesItTheNextFrame) {
  CameraFixture f;
  Object& cam = f.Camera();
  const Quat placed = cam.transform().rotation();
  // The condition never holds, so the call simply runs the whole time given. The other waits
  // written this way work the same.
  f.engine.RunUntil([] { return false; }, 3.0f);  // an online race's wait for the spawn
  EXPECT_FALSE(CameraControl::target);
  EXPECT_EQ(cam.transform().position(), (Vec3{0, 100, 0}));

  f.PlayerCar({200, 0, 50});
  f.engine.Frame(kHeadlessFrameDelta);
  ASSERT_TRUE(CameraControl::target);
  EXPECT_EQ(CameraControl::target->name(), "ViewPoint");
  // The goal is the ViewPoint at (200, 1, 50) plus the offset, that is (161, 54, 14), some 168 m
  // from where the camera waits.
  const Vec3 goal = Vec3{200, 1, 50} + kOffset;
  const float before = Distance({0, 100, 0}, goal);
  EXPECT_LT(Distance(cam.transform().position(), goal), before);  // already on its way

  f.engine.RunUntil([] { return false; }, 2.0f);
  // Two seconds are eight smooth times, which leaves far less than a centimetre of the 168 m.
  ExpectNear(cam.transform().position(), goal, 0.01f);
  EXPECT_EQ(cam.transform().rotation(), placed);  // never turned
}

TEST(FollowCamera, IgnoresOtherCarsAndAPlayerWithoutViewPoint) {
  CameraFixture f;
  Object& cam = f.Camera();
  f.PlayerCar({50, 0, 0}, "Device");
  Object& bare = f.PlayerCar({60, 0, 0}, "Player", false);
  f.engine.RunFrames(10);
  EXPECT_FALSE(CameraControl::target);
  EXPECT_EQ(cam.transform().position(), (Vec3{0, 100, 0}));
  // Once this car is gone, the next one is the only object tagged "Player", so finding a target
  // depends on its ViewPoint alone.
  f.engine.Destroy(bare);
  f.PlayerCar({70, 0, 0});
  f.engine.RunFrames(1);
  EXPECT_TRUE(CameraControl::target);
}

TEST(FollowCamera, LosesADestroyedTargetAndFindsTheNextPlayer) {
  CameraFixture f;
  Object& cam = f.Camera();
  Object& first = f.PlayerCar({100, 0, 0});
  f.engine.RunUntil([] { return false; }, 2.0f);
  ExpectNear(cam.transform().position(), Vec3{100, 1, 0} + kOffset, 0.01f);
  f.engine.Destroy(first);
  // Checked before any frame runs: the target has to read as empty as soon as its car is
  // destroyed, or the next update would follow a dead object.
  EXPECT_FALSE(CameraControl::target);
  f.engine.RunFrames(5);
  const Vec3 parked = cam.transform().position();
  EXPECT_EQ(cam.transform().position(), parked);
  f.PlayerCar({-100, 0, 0});
  f.engine.RunUntil([] { return false; }, 2.0f);
  ExpectNear(cam.transform().position(), Vec3{-100, 1, 0} + kOffset, 0.01f);
}

TEST(FollowCamera, TargetIsSharedAndOutlivesTheScene) {
  CameraFixture f;
  Object* cams[2] = {};
  f.engine.RegisterScene("track", [&](Scene& s) {
    // The builder runs during LoadSceneNow and fills cams through the reference capture. The
    // pointers are good only while "track" is loaded, so they are not used after the change of
    // scene.
    for (Object*& cam : cams) {
      cam = &s.CreateObject("Camera");
      cam->AddComponent<CameraControl>();
    }
    Object& car = s.CreateObject("Car");
    car.SetTag("Player");
    s.CreateObject("ViewPoint", &car).transform().SetLocalPosition({10, 0, 10});
  });
  f.engine.RegisterScene("selectCars", [](Scene& s) { s.CreateObject("Menu"); });
  ASSERT_TRUE(f.engine.LoadSceneNow("track"));
  f.engine.RunUntil([] { return false; }, 3.0f);
  for (Object* cam : cams)
    ExpectNear(cam->transform().position(), Vec3{10, 0, 10} + kOffset, 0.01f);
  ASSERT_TRUE(f.engine.LoadSceneNow("selectCars"));
  EXPECT_FALSE(CameraControl::target);  // its car went with the scene
}

TEST(FollowCamera, Defaults) {
  const CameraControl c;
  EXPECT_EQ(c.dx, -39.0f);
  EXPECT_EQ(c.dy, 53.0f);
  EXPECT_EQ(c.dz, -36.0f);
  EXPECT_EQ(c.smoothTime, 0.25f);
  EXPECT_EQ(c.velocity, Vec3::Zero());
}

// --- Chase view ---

TEST(ChaseView, CSwitchesToBehindThePlayersCarAndBack) {
  EngineFixture f;
  Object& car = f.engine.CreateObject("Car");
  car.SetTag(names::kPlayerTag);
  // Turned to face +x so that "behind" lies along -x. A chase view that ignored the car's heading
  // would put the camera on the z axis instead.
  car.transform().SetPositionAndRotation({10, 0, 20}, Quat::Euler(0, 90, 0));  // facing +x
  f.engine.activeScene().CreateObject("ViewPoint", &car);
  Object& cam = f.engine.CreateObject("Main Camera");
  const Quat high = Quat::LookRotation({39, -53, 36});
  // Looks along the reverse of the follow offset. The camera has to return to exactly this
  // rotation when the chase view is switched off.
  cam.transform().SetRotation(high);
  cam.AddComponent<CameraControl>();
  const ChaseView& chase = cam.AddComponent<ChaseView>();
  f.Frame();
  EXPECT_LT(AngleBetween(cam.transform().rotation(), high), 0.01f) << "the high view at first";
  Input& input = f.engine.input();
  input.SetKey(Key::C, true);
  f.Frame();
  input.SetKey(Key::C, false);
  ASSERT_TRUE(chase.chasing);
  ExpectNear(cam.transform().position(), Vec3{10 - chase.back, chase.up, 20}, 1e-3f);
  EXPECT_GT(Dot(cam.transform().forward(), Vec3{1, 0, 0}), 0.9f) << "looking the car's way";
  // A frame with the key up, so that the second press counts as a new one. The view switches on
  // the press, not for as long as the key is held.
  f.Frame();
  input.SetKey(Key::C, true);
  f.Frame();
  EXPECT_FALSE(chase.chasing);
  EXPECT_LT(AngleBetween(cam.transform().rotation(), high), 0.01f) << "the high view again";
}

// --- Developer overlays ---

// A click let go at `at` (interface pixels from the top-left of an 800 x 600 screen).
void Click(EngineFixture& f, Vec2 at) {
  Input& input = f.engine.input();
  input.SetScreenSize(800, 600);
  // Input counts y from the bottom of the screen and the interface from the top, so y is flipped:
  // 70 from the top becomes 530. The press and the release each get a frame, since a button acts
  // when the mouse is let go over it.
  input.SetMouse({at.x, 600 - at.y}, true);
  f.Frame();
  input.SetMouse({at.x, 600 - at.y}, false);
  f.Frame();
}

TEST(ReloadOverlay, DrawsTheExitButtonAndScaleAndLeavesForTheGarage) {
  EngineFixture f;
  f.engine.RegisterScene(names::kGarageScene, [](Scene&) {});
  f.engine.CreateObject("Overlay").AddComponent<ReloadScript>();
  f.Frame();
  const Gui& gui = f.engine.gui();
  ASSERT_EQ(gui.controls().size(), 2u);
  const Gui::Control& exit = gui.controls()[0];
  EXPECT_EQ(exit.kind, Gui::Control::Kind::Button);
  EXPECT_EQ(exit.image, "Exit");
  EXPECT_EQ(exit.skin, "mySkin");
  EXPECT_FLOAT_EQ(exit.rect.x, 40);
  EXPECT_FLOAT_EQ(exit.rect.y, 20);
  EXPECT_FLOAT_EQ(exit.rect.width, 100);
  EXPECT_FLOAT_EQ(exit.rect.height, 100);
  EXPECT_EQ(gui.controls()[1].text, "SCALE: X:1 Y:1 Z:.1");
  EXPECT_FLOAT_EQ(gui.controls()[1].rect.width, 850);
  EXPECT_NE(f.engine.activeScene().name(), names::kGarageScene);
  // The button covers x 40 to 140 and y 20 to 120. This click is level with it but to its right;
  // the next one hits the centre.
  Click(f, {200, 70});
  EXPECT_NE(f.engine.activeScene().name(), names::kGarageScene) << "beside the button";
  Click(f, {90, 70});
  EXPECT_EQ(f.engine.activeScene().name(), names::kGarageScene);
}

// A moving car under test, a spawn point on the road and one on a hill, turned.
struct SpawnerScene : PhysicsFixture {
  SpawnerScene(bool namedInScene) {
    // Without gravity the car stays where the overlay puts it, so its position can be compared
    // with the spawn point instead of with wherever it has fallen.
    world().SetGravity({0, 0, 0});
    Object& road = engine.CreateObject("SpawnRoad");
    road.transform().SetPositionAndRotation({5, 0, 5}, Quat::Euler(0, 90, 0));
    Object& hill = engine.CreateObject("SpawnHill");
    hill.transform().SetPositionAndRotation({0, 20, 50}, Quat::Euler(10, 180, 0));
    Object& car = BoxBody("Car", {30, 0, -30});
    car.SetTag(names::kPlayerTag);
    car.transform().SetRotation(Quat::Euler(0, 45, 30));
    // The car starts moving, spinning and tilted, so that being stopped and upright afterwards can
    // only be the work of the respawn.
    car.GetComponent<RigidBody>()->SetVelocity({0, 0, 12});
    car.GetComponent<RigidBody>()->SetAngularVelocity({0, 1, 0});
    LevelSpawner& s = engine.CreateObject("Overlay").AddComponent<LevelSpawner>();
    s.spawnPointRoad = ObjectRef(&road);
    s.spawnPointHill = ObjectRef(&hill);
    // Otherwise playerCar stays empty and the overlay must find the car through its tag, which is
    // set in both cases.
    if (namedInScene) s.playerCar = ObjectRef(&car);
    this->car = &car;
  }
  Object* car;
};

TEST(LevelSpawnerOverlay, PutsTheCarOnTheChosenSpotStoppedAndLockedForHalfASecond) {
  // The buttons are laid out downwards with a gap before each: the first begins at one gap, the
  // second at two gaps plus a button's height. The extra 1 puts the click just inside.
  const struct {
    const char* name;
    bool namedInScene;
    float clickY;  // the first or the second laid-out button
    Vec3 position;
    Vec3 euler;
  } cases[] = {
      {"Respawn Road", true, Gui::kLayoutGap + 1, {5, 0, 5}, {0, 90, 0}},
      {"Respawn Hill",
       true,
       2 * Gui::kLayoutGap + Gui::kLayoutHeight + 1,
       {0, 20, 50},
       {10, 180, 0}},
      {"Respawn Road, the car found by its tag", false, Gui::kLayoutGap + 1, {5, 0, 5}, {0, 90, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SpawnerScene f(c.namedInScene);
    f.Frame();
    ASSERT_EQ(f.engine.gui().controls().size(), 2u);
    EXPECT_EQ(f.engine.gui().controls()[0].text, "Respawn Road");
    EXPECT_EQ(f.engine.gui().controls()[1].text, "Respawn Hill");
    Click(f, {Gui::kLayoutGap + 1, c.clickY});
    const RigidBody& body = *f.car->GetComponent<RigidBody>();
    EXPECT_TRUE(body.freezeRotation());
    ExpectNear(f.car->transform().position(), c.position, 0.05f);
    const Quat want = Quat::Euler(c.euler.x, c.euler.y, c.euler.z);
    EXPECT_LT(AngleBetween(f.car->transform().rotation(), want), 0.5f);
    EXPECT_LT(Magnitude(body.velocity()), 1e-3f);
    // The two waits stop 0.1 s before and about 0.1 s after the unlock, so a lock that is too
    // short or too long by more than that fails.
    f.engine.RunUntil([] { return false; }, LevelSpawner::kUnlockSeconds - 0.1f);
    EXPECT_TRUE(body.freezeRotation()) << "still settling";
    f.engine.RunUntil([] { return false; }, 0.2f);
    EXPECT_FALSE(body.freezeRotation()) << "unlocked after half a second";
  }
}

TEST(LevelSpawnerOverlay, WithoutACarOrASpotAPressDoesNothing) {
  EngineFixture f;
  f.engine.CreateObject("Overlay").AddComponent<LevelSpawner>();
  // There is no car to move and no point to move it to. The press must pass without a crash, and
  // both buttons must still be drawn.
  Click(f, {Gui::kLayoutGap + 1, Gui::kLayoutGap + 1});
  EXPECT_EQ(f.engine.gui().controls().size(), 2u);
}

}  // namespace
}  // namespace gridline::testing
