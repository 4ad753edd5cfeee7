// Triggers: OnTriggerEnter once per entry, on both sides, for every kind of body.
#include <gtest/gtest.h>

#include "physics_fixture.hpp"

namespace gridline::testing {
namespace {

// Adds a TriggerLog and hands back a reference, so a test can read its count and others or install
// onEnter later. Objects given the same journal write into one shared list, which lets a test
// compare the order of callbacks across objects.
TriggerLog& LogOn(Object& o, std::vector<std::string>* journal = nullptr) {
  return o.AddComponent<TriggerLog>(journal);
}

// Two worlds are stepped in lockstep, one with the gate and one without. Any push from the
// trigger, however small, would make the two paths differ.
TEST(PhysicsTrigger, FallingBodyEntersOnceAndIsNeverPushed) {
  PhysicsFixture f;
  Object& gate = f.StaticBox("Gate", {0, 5, 0}, {4, 1, 4}, true);
  TriggerLog& gateLog = LogOn(gate);
  Object& ball = f.SphereBody("Ball", {0, 10, 0});
  TriggerLog& ballLog = LogOn(ball);
  // The same ball with no gate, to compare paths bit for bit.
  PhysicsFixture g;
  Object& free = g.SphereBody("Ball", {0, 10, 0});

  for (int i = 0; i < 100; ++i) {
    f.Frame();
    g.Frame();
    // Exact equality works because both balls start alike and take the same number of steps.
    // ASSERT stops at the first step that differs, so the message names where the paths part.
    ASSERT_EQ(ball.transform().position(), free.transform().position()) << "step " << i;
    ASSERT_EQ(Body(ball).velocity(), Body(free).velocity()) << "step " << i;
  }
  EXPECT_LT(ball.transform().position().y, 0.0f);  // fell right through
  EXPECT_EQ(gateLog.count, 1);
  EXPECT_EQ(ballLog.count, 1);
  EXPECT_EQ(gateLog.others, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballLog.others, std::vector<std::string>{"Gate"});
}

// The car is teleported in and out of the zone, and the counts are cumulative over the whole
// table.
TEST(PhysicsTrigger, FiresAgainOnlyAfterLeavingAndComingBack) {
  PhysicsFixture f;
  Object& zone = f.StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  TriggerLog& zoneLog = LogOn(zone);
  Object& car = f.BoxBody("Car", {10, 0, 0}, Vec3::One(), 1, true);
  TriggerLog& carLog = LogOn(car);
  struct Move {
    float x;
    int steps;
    int expected;  // entries so far
  };
  // The zone spans x from -1 to 1 and the car is 1 wide. At 0 it enters, at 0.5 it covers 0 to 1
  // and is still inside, so the count stays 1. Going to 10 and back gives 2. The last row runs a
  // single step, so an entry has to be reported in the first step that sees the overlap.
  const Move moves[] = {{10, 3, 0}, {0, 5, 1},   {0.5f, 5, 1}, {10, 5, 1},
                        {0, 5, 2},  {-10, 3, 2}, {0, 1, 3}};
  for (const Move& m : moves) {
    car.transform().SetLocalPosition({m.x, 0, 0});
    // Rows with five steps inside also show that staying in the zone adds nothing.
    f.Steps(m.steps);
    EXPECT_EQ(zoneLog.count, m.expected) << "at x = " << m.x;
    EXPECT_EQ(carLog.count, m.expected) << "at x = " << m.x;
  }
}

// One parameter set for the entry test below. The kinematic flag is read only when hasBody is
// true.
struct BodyKind {
  const char* name;
  bool hasBody;
  bool kinematic;
  bool triggerOnMover;  // the trigger rides on the moving object instead of standing still
  // GoogleTest finds this through argument-dependent lookup and prints the name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const BodyKind& c, std::ostream* os) { *os << c.name; }
};

class PhysicsTriggerKinds : public ::testing::TestWithParam<BodyKind> {};

// Whatever moves into whatever: both objects hear about it once.
TEST_P(PhysicsTriggerKinds, EntryIsReportedOnBothObjects) {
  const BodyKind& k = GetParam();
  PhysicsFixture f;
  // Without this a dynamic mover would drop away from the x axis before it reached the other box.
  f.world().SetGravity({0, 0, 0});
  // Exactly one of the two objects is the trigger: the still one when triggerOnMover is false, the
  // mover when it is true.
  Object& still = f.StaticBox("Still", {0, 0, 0}, {2, 2, 2}, !k.triggerOnMover);
  TriggerLog& stillLog = LogOn(still);
  Object& mover = f.engine.CreateObject("Mover");
  mover.transform().SetLocalPosition({-5, 0, 0});
  if (k.hasBody) mover.AddComponent<RigidBody>().SetKinematic(k.kinematic);
  mover.AddComponent<BoxCollider>().SetTrigger(k.triggerOnMover);
  TriggerLog& moverLog = LogOn(mover);
  for (int i = 0; i < 40; ++i) {
    // A dynamic body is driven by its velocity; the kinematic and bodyless movers are placed by
    // hand. The last placement is -5 + 0.1 * 40 = -1, which puts the mover's centre on the face of
    // the still box.
    if (k.hasBody && !k.kinematic) {
      Body(mover).SetVelocity({5, 0, 0});
    } else {
      mover.transform().SetLocalPosition({-5 + 0.1f * (i + 1), 0, 0});
    }
    f.Frame();
  }
  const int expected = k.hasBody ? 1 : 0;  // two things without a body never meet
  EXPECT_EQ(stillLog.count, expected);
  EXPECT_EQ(moverLog.count, expected);
  if (k.hasBody && !k.kinematic) {
    // The velocity is written before each frame, so this reads what the last frame left of it.
    EXPECT_NEAR(Body(mover).velocity().x, 5.0f, 1e-5f);  // not slowed by the trigger
  }
}

// The lambda turns each name into the test's suffix, as in EntryIsReportedOnBothObjects/NoBody.
// GoogleTest wants these suffixes unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, PhysicsTriggerKinds,
                         ::testing::Values(BodyKind{"Dynamic", true, false, false},
                                           BodyKind{"Kinematic", true, true, false},
                                           BodyKind{"TriggerOnDynamic", true, false, true},
                                           BodyKind{"TriggerOnKinematic", true, true, true},
                                           BodyKind{"NoBody", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The collider sits on the child and the RigidBody on the parent. The gate must name the child,
// while both child and parent get the callback.
TEST(PhysicsTrigger, BodyObjectOfAChildColliderHearsToo) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& gate = f.StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  TriggerLog& gateLog = LogOn(gate);
  Object& car = f.engine.CreateObject("Car");
  // Tag and layer are set on the parent alone, so the callback can find them only by going through
  // attachedRigidbody().
  car.SetTag("Player");
  car.SetLayer(8);
  car.transform().SetLocalPosition({-5, 0, 0});
  RigidBody& rb = car.AddComponent<RigidBody>();
  TriggerLog& carLog = LogOn(car);
  Object& nose = f.scene().CreateObject("Nose", &car);
  nose.transform().SetLocalPosition({1, 0, 0});
  nose.AddComponent<BoxCollider>(Vec3{0.5f, 0.5f, 0.5f});
  TriggerLog& noseLog = LogOn(nose);
  // The three results start at values the test does not expect, so a callback that never ran
  // cannot pass.
  RigidBody* seenBody = nullptr;
  std::string seenTag;
  int seenLayer = -1;
  gateLog.onEnter = [&](Collider& other) {
    seenBody = other.attachedRigidbody();
    seenTag = other.attachedRigidbody()->object().tag();
    seenLayer = other.attachedRigidbody()->object().layer();
  };
  // The nose starts at x = -5 + 1 = -4 with its front at -3.75. After one second at 4 per second
  // the front is near 0.25, past the gate's face at -1.
  rb.SetVelocity({4, 0, 0});
  f.Seconds(1);
  EXPECT_EQ(gateLog.count, 1);
  EXPECT_EQ(gateLog.others, std::vector<std::string>{"Nose"});
  EXPECT_EQ(noseLog.count, 1);
  EXPECT_EQ(carLog.count, 1);
  EXPECT_EQ(carLog.others, std::vector<std::string>{"Gate"});
  EXPECT_EQ(seenBody, &rb);
  EXPECT_EQ(seenTag, "Player");
  EXPECT_EQ(seenLayer, 8);
}

// A car's own sensor overlaps its own body all the time; that is never an entry.
TEST(PhysicsTrigger, SensorOnABodyIgnoresItsOwnBody) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& car = f.BoxBody("Car", {-6, 0, 0}, {2, 1, 4});
  TriggerLog& carLog = LogOn(car);
  Object& sensor = f.scene().CreateObject("Sensor", &car);
  sensor.transform().SetLocalPosition({0, 0, 1});
  sensor.AddComponent<BoxCollider>(Vec3{3, 2, 3}).SetTrigger(true);
  TriggerLog& sensorLog = LogOn(sensor);
  // Nothing else is in the world yet, so any count here would come from the car and its own
  // sensor.
  f.Steps(5);
  EXPECT_EQ(sensorLog.count, 0);
  EXPECT_EQ(carLog.count, 0);
  EXPECT_EQ(sensor.GetComponent<Collider>()->attachedRigidbody(), &Body(car));

  Object& cone = f.StaticBox("Cone", {0, 0, 1}, {0.5f, 0.5f, 0.5f});
  TriggerLog& coneLog = LogOn(cone);
  // The car's centre goes from -6 to about -1.5. Its body then ends at -0.5 and the sensor, 3
  // wide, at 0. The cone starts at -0.25, so the sensor overlaps it and the body does not.
  Body(car).SetVelocity({4.5f, 0, 0});
  f.Seconds(1);  // the sensor reaches the cone; the car stops half a metre short of it
  EXPECT_EQ(sensorLog.others, std::vector<std::string>{"Cone"});
  EXPECT_EQ(carLog.others, std::vector<std::string>{"Cone"});
  // The cone hears about the sensor alone, although the car object, as owner of the body, was told
  // about the cone.
  EXPECT_EQ(coneLog.others, std::vector<std::string>{"Sensor"});
}

TEST(PhysicsTrigger, StaticColliderHasNoAttachedBody) {
  PhysicsFixture f;
  Object& wall = f.StaticBox("Wall", {0, 0, 0}, {2, 2, 2});
  Object& probe = f.BoxBody("Probe", {0, 0, 0}, Vec3::One(), 1, true);
  probe.GetComponent<Collider>()->SetTrigger(true);
  TriggerLog& probeLog = LogOn(probe);
  Collider* seen = nullptr;
  // Starts non-null on purpose: the nullptr expected below can then only have been written by the
  // callback.
  RigidBody* seenBody = &Body(probe);
  probeLog.onEnter = [&](Collider& other) {
    seen = &other;
    seenBody = other.attachedRigidbody();
  };
  f.Steps(2);
  EXPECT_EQ(probeLog.count, 1);
  EXPECT_EQ(seen, wall.GetComponent<Collider>());
  EXPECT_EQ(seenBody, nullptr);
}

TEST(PhysicsTrigger, CallbacksRunInTheSameOrderEveryRun) {
  auto run = [] {
    // The journal is declared outside the inner block because the logs in the fixture point to it.
    // The fixture is gone before the journal is returned.
    std::vector<std::string> journal;
    {
      PhysicsFixture f;
      f.world().SetGravity({0, 0, 0});
      for (int g = 0; g < 3; ++g) {
        Object& gate = f.StaticBox("G" + std::to_string(g), {0, 0, 0}, {4, 4, 4}, true);
        LogOn(gate, &journal);
      }
      for (int c = 0; c < 3; ++c) {
        // The cars stand at x = -1, 0 and 1 and are 0.5 wide, so they lie inside all the gates
        // without touching one another.
        Object& car = f.BoxBody("C" + std::to_string(c), {static_cast<float>(c) - 1, 0, 0},
                                {0.5f, 0.5f, 0.5f}, 1, true);
        LogOn(car, &journal);
      }
      f.Steps(3);
    }
    return journal;
  };
  const std::vector<std::string> a = run();
  EXPECT_EQ(a.size(), 18u);  // 3 gates x 3 cars, both sides
  // The second run builds a new fixture, so an order that hung on memory addresses could come out
  // differently here.
  EXPECT_EQ(a, run());
  // The first gate made hears first, about the first car made.
  ASSERT_FALSE(a.empty());
  // An entry reads as the listener, then "<", then the object it met.
  EXPECT_EQ(a[0], "G0<C0");
  EXPECT_EQ(a[1], "C0<G0");
}

TEST(PhysicsTrigger, CollidersDisabledInsideCallbacksAreSafe) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  std::vector<std::string> journal;
  Object& pickup = f.StaticBox("Pickup", {0, 0, 0}, {4, 4, 4}, true);
  TriggerLog& pickupLog = LogOn(pickup, &journal);
  // The first car to touch it collects it: the pickup's collider goes away at once, and so
  // does the collector's, mid-dispatch.
  pickupLog.onEnter = [&](Collider& other) {
    pickup.GetComponent<Collider>()->SetEnabled(false);
    other.SetEnabled(false);
  };
  // A is made before B, and both lie inside the pickup, which spans -2 to 2. Their entries
  // therefore fall in the same step, with A first.
  Object& a = f.BoxBody("A", {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, true);
  Object& b = f.BoxBody("B", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, true);
  LogOn(a, &journal);
  LogOn(b, &journal);
  f.Steps(3);
  // A's entry completes (both sides told); B's, queued in the same step, is dropped.
  EXPECT_EQ(journal, (std::vector<std::string>{"Pickup<A", "A<Pickup"}));
  EXPECT_FALSE(pickup.GetComponent<Collider>()->inWorld());
  EXPECT_FALSE(a.GetComponent<Collider>()->inWorld());
  EXPECT_TRUE(b.GetComponent<Collider>()->inWorld());

  // Back on while B is still inside: a new entry.
  pickup.GetComponent<Collider>()->SetEnabled(true);
  // Cleared before the next step, so the coming entry disables nothing.
  pickupLog.onEnter = nullptr;
  f.Steps(2);
  // A's collider is still disabled, so the second entry can only be B's.
  EXPECT_EQ(pickupLog.count, 2);
  EXPECT_EQ(pickupLog.others.back(), "B");
}

TEST(PhysicsTrigger, ObjectsDestroyedInsideCallbacksAreSafe) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& mine = f.StaticBox("Mine", {0, 0, 0}, {3, 3, 3}, true);
  TriggerLog& mineLog = LogOn(mine);
  int destroyed = 0;
  // Runs once per car, so the mine is asked to be destroyed four times while its own callbacks are
  // still being handed out.
  mineLog.onEnter = [&](Collider& other) {
    ++destroyed;
    f.engine.Destroy(other.attachedRigidbody()->object());
    f.engine.Destroy(mine);
  };
  // The cars stand at x = 0, 0.2, 0.4 and 0.6. The farthest ends at 1.1, inside the mine's 1.5, so
  // all four enter in the first step.
  for (int i = 0; i < 4; ++i) {
    f.BoxBody("Car" + std::to_string(i), {0.2f * static_cast<float>(i), 0, 0}, Vec3::One(), 1,
              true);
  }
  f.Steps(3);
  EXPECT_EQ(destroyed, 4);  // every entry of that step was told; the objects go at frame end
  EXPECT_EQ(f.scene().FindByName("Mine"), nullptr);
  EXPECT_EQ(f.world().bodyCount(), 0u);
  EXPECT_EQ(f.world().colliderCount(), 0u);
}

TEST(PhysicsTrigger, StepOutsideAFrameSurvivesImmediateDestroys) {
  PhysicsFixture f;
  f.world().SetGravity({0, 0, 0});
  Object& mine = f.StaticBox("Mine", {0, 0, 0}, {3, 3, 3}, true);
  TriggerLog& mineLog = LogOn(mine);
  // Destroys the other object but not the mine, so mineLog can still be read after the step.
  mineLog.onEnter = [&](Collider& other) { f.engine.Destroy(other.object()); };
  // A and B both overlap the mine before the first step, so destroying A must not disturb B's
  // entry waiting in the same dispatch.
  f.BoxBody("A", {0, 0, 0}, Vec3::One(), 1, true);
  f.BoxBody("B", {0.5f, 0, 0}, Vec3::One(), 1, true);
  // Outside a frame the destroy happens at once, inside the dispatch loop.
  f.world().Step(kFixedStep);
  EXPECT_EQ(mineLog.count, 2);
  EXPECT_EQ(f.world().bodyCount(), 0u);
}

TEST(PhysicsTrigger, DisabledTriggerIsSilentUntilEnabledAgain) {
  PhysicsFixture f;
  Object& zone = f.StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  TriggerLog& zoneLog = LogOn(zone);
  // Disabled before the car exists, so no overlap has been seen when it is enabled later and the
  // entry counts as new.
  zone.GetComponent<Collider>()->SetEnabled(false);
  f.BoxBody("Car", {0, 0, 0}, Vec3::One(), 1, true);
  f.Steps(5);
  EXPECT_EQ(zoneLog.count, 0);
  zone.GetComponent<Collider>()->SetEnabled(true);
  f.Steps(5);
  EXPECT_EQ(zoneLog.count, 1);
  // Switching the whole object off and on acts like disabling the collider: the car has not moved,
  // yet it counts as entering again.
  zone.SetActive(false);
  f.Steps(2);
  zone.SetActive(true);
  f.Steps(2);
  EXPECT_EQ(zoneLog.count, 2);
}

TEST(PhysicsTrigger, ResizingAColliderInsideDoesNotFireAgain) {
  PhysicsFixture f;
  Object& zone = f.StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  TriggerLog& zoneLog = LogOn(zone);
  f.BoxBody("Car", {0, 0, 0}, Vec3::One(), 1, true);
  f.Steps(2);
  // The zone grows from 2 to 3 around a car 1 wide, so the overlap never ends. Treating the
  // resized collider as a new one would raise the count to 2.
  zone.GetComponent<BoxCollider>()->SetSize({3, 3, 3});
  f.Steps(2);
  EXPECT_EQ(zoneLog.count, 1);
}

}  // namespace
}  // namespace gridline::testing
