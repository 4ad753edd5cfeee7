// The waypoint model: containers and lists, waypoint markers and their triggers, start
// placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/waypoint_lists.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "track_fixture.hpp"

namespace gridline::testing {
namespace {

// Counts captured lines whose level and whole text both match, so a longer line that only contains
// `text` is not counted. Tests use the number, not mere presence, to pin how often a warning is
// repeated.
int LinesWith(const Log& log, LogLevel level, std::string_view text) {
  int n = 0;
  for (const LogLine& l : log.captured()) {
    if (l.level == level && l.text == text) ++n;
  }
  return n;
}

// How far the object's forward axis is from pointing at `target` (1 = straight at it).
float Facing(const Object& o, const Object& target) {
  // The dot product of two unit vectors is the cosine of the angle between them, so 1 is straight
  // ahead, 0 is square to the side and -1 is directly behind. The two objects must stand at
  // different positions, or there is no direction to normalize.
  return Dot(o.transform().forward(),
             Normalized(target.transform().position() - o.transform().position()));
}

struct TrackFixture : EngineFixture {
  // Loads a scene with the two lines and whatever `extra` adds.
  void Load(int count1, int count2, const std::function<void(Scene&)>& extra = {}) {
    // The builder captures by value, so the registered scene keeps its own copies of the counts
    // and of `extra`. Whatever a caller's lambda captures by reference, such as a local `car`,
    // must still be alive when the scene is built.
    engine.RegisterScene("track", [=](Scene& s) {
      // A count of 0 leaves the container out altogether, which lets a test build its own
      // "Waypoints1" in `extra`. The last argument is the circle's radius: the lines lie at 100
      // and 110, so their centre line lies at 105.
      if (count1 > 0) MakeContainer(s, "Waypoints1", count1, 100);
      if (count2 > 0) MakeContainer(s, "Waypoints2", count2, 110);
      // Runs after both lines exist, so `extra` can look up their waypoints and change them before
      // they wake.
      if (extra) extra(s);
    });
    // A failed ASSERT in a helper returns from the helper only. The calling test is marked as
    // failed but carries on after Load.
    ASSERT_TRUE(engine.LoadSceneNow("track"));
  }
  WaypointLists Fill(std::string_view folder) {
    // Each call starts from empty lists, so two fills in one test can be compared without one
    // affecting the other.
    WaypointLists lists;
    lists.FillWaypointList(engine, folder, "WP_");
    return lists;
  }
};

// --- Building the lists ---

class ChainLength : public ::testing::TestWithParam<int> {};

TEST_P(ChainLength, ListHoldsTheChainAndEachWaypointFacesTheNext) {
  const int n = GetParam();
  TrackFixture f;
  f.Load(n, n);
  const WaypointLists lists = f.Fill("Waypoints1");
  ASSERT_EQ(lists.waypoints.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(lists.wp0.size(), static_cast<std::size_t>(n));
  // Waypoint numbers start at 1 and list indices at 0, so WP_k is expected at index k - 1.
  for (int k = 1; k <= n; ++k)
    EXPECT_EQ(lists.waypoints[static_cast<std::size_t>(k - 1)]->name(), "WP_" + std::to_string(k));
  if (n <= 2) {
    // Too short to turn: a chain of one or two keeps the placed orientations.
    for (const ObjectRef& w : lists.waypoints)
      EXPECT_EQ(w->transform().rotation(), Quat::Identity()) << w->name();
    return;
  }
  // Waypoint 1 is never turned; 2 .. n - 1 face the next, the last faces the first.
  EXPECT_EQ(lists.waypoints[0]->transform().rotation(), Quat::Identity());
  // The one-based number of a waypoint is also the zero-based index of its successor, and `k % n`
  // wraps the last one round. With n = 4, k = 2 checks index 1 against index 2, and k = 4 checks
  // index 3 against index 0.
  for (int k = 2; k <= n; ++k) {
    const Object& w = *lists.waypoints[static_cast<std::size_t>(k - 1)];
    const Object& next = *lists.waypoints[static_cast<std::size_t>(k % n)];
    // Cosine is flat near zero, so a tolerance of 1e-5 still allows an error of about 0.26
    // degrees.
    EXPECT_NEAR(Facing(w, next), 1.0f, 1e-5f) << w.name();
  }
}

// Lengths 1 and 2 take the early return above, 3 is the shortest chain that gets turned, and 10
// brings in a number of two digits.
INSTANTIATE_TEST_SUITE_P(Lengths, ChainLength, ::testing::Values(1, 2, 3, 4, 10));

TEST(WaypointLists, AGapEndsTheChain) {
  TrackFixture f;
  // The first count is 0 so that the container built here is the only "Waypoints1". The second
  // line has four waypoints, enough to give each one found a partner for the centre line.
  f.Load(0, 4, [](Scene& s) {
    Object& c = s.CreateObject("Waypoints1");
    AddWaypoint(s, c, "WP_1", {0, 0, 0});
    AddWaypoint(s, c, "WP_2", {0, 0, 10});
    AddWaypoint(s, c, "WP_4", {0, 0, 30});
  });
  const WaypointLists lists = f.Fill("Waypoints1");
  // The walk stops at the first number it cannot find. WP_3 is missing, so WP_4 is never reached
  // although it exists.
  ASSERT_EQ(lists.waypoints.size(), 2u);
  EXPECT_EQ(lists.waypoints[1]->name(), "WP_2");
  EXPECT_EQ(lists.wp0.size(), 2u);
  // Two found, so nothing turned, not even the closing turn.
  EXPECT_EQ(lists.waypoints[1]->transform().rotation(), Quat::Identity());
}

// The chain is what a path lookup of each number finds: the first active container of the name
// that holds it, an active child named exactly "WP_" and the number, and the kept-alive
// objects when the scene has none.
TEST(WaypointLists, EachNumberIsWhatItsPathFinds) {
  TrackFixture f;
  // Positions tell the candidates apart. The expected waypoints all have x = 0 and a z that rises
  // with the number, while the two WP_1 decoys sit at x = 9 and x = 7.
  f.Load(0, 0, [](Scene& s) {
    Object& first = s.CreateObject("Chain");
    AddWaypoint(s, first, "WP_1", {0, 0, 0});
    AddWaypoint(s, first, "WP_02", {0, 0, 5});  // not "WP_2"
    AddWaypoint(s, first, "WP_3", {0, 0, 30});
    // An inactive child does not count, so number 4 has to come from the second container, at z =
    // 45 and not 40.
    AddWaypoint(s, first, "WP_4", {0, 0, 40}).SetActive(false);
    Object& second = s.CreateObject("Chain");
    AddWaypoint(s, second, "WP_1", {9, 0, 0});  // the first container's wins
    AddWaypoint(s, second, "WP_2", {0, 0, 20});
    AddWaypoint(s, second, "WP_4", {0, 0, 45});
    s.CreateObject("Chain").SetActive(false);
  });
  Object& kept = f.engine.CreateObject("Chain");
  AddWaypoint(f.engine.activeScene(), kept, "WP_5", {0, 0, 60});
  AddWaypoint(f.engine.activeScene(), kept, "WP_1", {7, 0, 0});
  // WP_5 exists only among the kept-alive objects and continues the chain from there. The WP_1
  // beside it must lose to the scene's own.
  f.engine.KeepAlive(kept);
  const WaypointLists lists = f.Fill("Chain");
  std::vector<float> zs;
  for (const ObjectRef& w : lists.waypoints) {
    zs.push_back(w->transform().position().z);
    EXPECT_EQ(w->transform().position().x, 0) << w->name();
    // Ties the list to the engine's path lookup: both must settle on the very same object, not
    // just one of the same name.
    EXPECT_EQ(w.get(), f.engine.Find("/Chain/" + w->name())) << w->name();
  }
  // Number 1 comes from the first container, 2 from the second because "WP_02" is not an exact
  // match, 3 from the first, 4 from the second and 5 from the kept-alive one. No WP_6 exists, so
  // the chain ends there.
  EXPECT_EQ(zs, (std::vector<float>{0, 20, 30, 45, 60}));
}

TEST(WaypointLists, MissingFirstWaypointGivesEmptyListsSilently) {
  TrackFixture f;
  f.Load(0, 4, [](Scene& s) {
    Object& c = s.CreateObject("Waypoints1");
    AddWaypoint(s, c, "WP_2", {0, 0, 10});
  });
  // Covers two ways of lacking a first waypoint: a container that starts at WP_2, and no container
  // at all.
  for (const char* folder : {"Waypoints1", "Nowhere"}) {
    const WaypointLists lists = f.Fill(folder);
    EXPECT_TRUE(lists.waypoints.empty()) << folder;
    EXPECT_TRUE(lists.wp0.empty()) << folder;
  }
  EXPECT_TRUE(f.log.captured().empty());
}

TEST(WaypointLists, CentreLineIsTheMidpointOfTheTwoLines) {
  TrackFixture f;
  f.Load(12, 12);
  const WaypointLists lists = f.Fill("Waypoints1");
  ASSERT_EQ(lists.wp0.size(), 12u);
  for (int k = 1; k <= 12; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    const Vec3 a = Waypoint(f.engine, "Waypoints1", k).transform().position();
    const Vec3 b = Waypoint(f.engine, "Waypoints2", k).transform().position();
    EXPECT_EQ(lists.wp1[i], a);
    EXPECT_EQ(lists.wp2[i], b);
    // Exact comparison works here because the expected value is computed from the same two
    // positions. The circle check below needs a tolerance, since its point is calculated
    // separately.
    EXPECT_EQ(lists.wp0[i], (a + b) / 2.0f);
    ExpectNear(lists.wp0[i], CirclePoint(105, k - 1, 12), 1e-3f);
  }
  // Either line as the car's own chain gives the same centre line.
  const WaypointLists other = f.Fill("Waypoints2");
  // A midpoint does not depend on which line is the car's own, so only `waypoints` changes with
  // the folder.
  EXPECT_EQ(other.wp0, lists.wp0);
  EXPECT_EQ(other.waypoints[4]->Path(), "/Waypoints2/WP_5");
}

TEST(WaypointLists, PositionsAreCapturedWaypointsStayLive) {
  TrackFixture f;
  f.Load(5, 5);
  const WaypointLists lists = f.Fill("Waypoints1");
  const Vec3 before = lists.wp1[2];
  Waypoint(f.engine, "Waypoints1", 3).transform().SetPosition({1, 2, 3});
  // `wp1` holds positions copied at fill time, while `waypoints` refers to the objects themselves.
  // After a waypoint moves, the two disagree until the lists are filled again.
  EXPECT_EQ(lists.wp1[2], before);
  EXPECT_EQ(lists.waypoints[2]->transform().position(), (Vec3{1, 2, 3}));
}

TEST(WaypointLists, UnequalLinesLogAndLeaveTheCentreLineShort) {
  TrackFixture f;
  f.Load(10, 8);
  const WaypointLists lists = f.Fill("Waypoints1");
  EXPECT_EQ(lists.waypoints.size(), 10u);
  EXPECT_EQ(lists.wp1.size(), 8u);
  EXPECT_EQ(lists.wp2.size(), 8u);
  EXPECT_EQ(lists.wp0.size(), 8u);
  // WP_9 and WP_10 have no partner on the shorter line, and each logs the warning once. Their
  // positions are left out of all three position lists, while `waypoints` still holds all ten.
  EXPECT_EQ(LinesWith(f.log, LogLevel::Warning, "Waypoints NOT EQUAL!!"), 2);
  // Following the shorter line, every pair is there.
  f.log.StartCapture(false);
  EXPECT_EQ(f.Fill("Waypoints2").wp0.size(), 8u);
  // Restarting the capture dropped the two earlier warnings, so the zero speaks for the second
  // fill alone.
  EXPECT_EQ(LinesWith(f.log, LogLevel::Warning, "Waypoints NOT EQUAL!!"), 0);
}

TEST(WaypointLists, RebuildingReplacesTheLists) {
  TrackFixture f;
  f.Load(6, 6);
  WaypointLists lists = f.Fill("Waypoints1");
  // Filling the same object twice must not append, which would give 12 entries instead of 6.
  lists.FillWaypointList(f.engine, "Waypoints1", "WP_");
  EXPECT_EQ(lists.waypoints.size(), 6u);
  EXPECT_EQ(lists.wp0.size(), 6u);
}

// --- The trackers ---

TEST(Trackers, BothBuildTheSameListsAtStartAndTargetTheFirstWaypoint) {
  TrackFixture f;
  Car car;
  f.Load(10, 10,
         [&](Scene& s) { car = MakeCar(s, "Car", {.folder = "Waypoints2", .spline = false}); });
  // Stale targets are set after the load but before the first frame, so the zeros expected below
  // can only come from the components' own start.
  car.ai->currentWaypoint = 7;
  car.driver->currentWaypoint = 5;
  f.Frame();
  ASSERT_EQ(car.ai->waypoints.size(), 10u);
  EXPECT_EQ(car.ai->waypoints, car.driver->waypoints);
  EXPECT_EQ(car.ai->wp0, car.driver->wp0);
  EXPECT_EQ(car.ai->wp1, car.driver->wp1);
  EXPECT_EQ(car.ai->wp2, car.driver->wp2);
  EXPECT_EQ(car.ai->waypoints[0]->Path(), "/Waypoints2/WP_1");
  EXPECT_EQ(car.ai->currentWaypoint, 0);
  EXPECT_EQ(car.driver->currentWaypoint, 0);
  EXPECT_TRUE(car.ai->waypointsStarted());
}

TEST(Trackers, DefaultsNameTheChain) {
  const AIDriverController ai;
  const DriverController driver;
  EXPECT_EQ(ai.m_waypointFolder, "Waypoints");
  EXPECT_EQ(ai.m_waypointPreName, "WP_");
  EXPECT_EQ(driver.m_waypointFolder, "Waypoints");
  EXPECT_EQ(driver.m_waypointPreName, "WP_");
  EXPECT_FALSE(ai.AIDriven);
  EXPECT_FALSE(driver.AIDriven);
}

// With three waypoints the index runs 0, 1, 2 and back to 0. Four steps show both the wrap and
// that counting goes on normally after it.
TEST(Trackers, NextWaypointWrapsAtTheEnd) {
  TrackFixture f;
  Car car;
  f.Load(3, 3, [&](Scene& s) { car = MakeCar(s, "Car", {.spline = false}); });
  f.Frame();
  std::vector<int> ai, driver;
  for (int i = 0; i < 4; ++i) {
    car.ai->NextWaypoint();
    car.driver->NextWaypoint();
    ai.push_back(car.ai->currentWaypoint);
    driver.push_back(car.driver->currentWaypoint);
  }
  EXPECT_EQ(ai, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(driver, ai);
}

// With no waypoints there is nothing to wrap to, so the index has to stay at 0, with no step to 1
// and no remainder taken by a size of zero.
TEST(Trackers, NextWaypointOnAnEmptyListStaysOnZero) {
  TrackFixture f;
  Car car;
  f.Load(0, 0, [&](Scene& s) { car = MakeCar(s, "Car", {.spline = false}); });
  f.Frame();
  car.ai->NextWaypoint();
  car.driver->NextWaypoint();
  EXPECT_EQ(car.ai->currentWaypoint, 0);
  EXPECT_EQ(car.driver->currentWaypoint, 0);
}

// --- Waypoint markers ---

struct ScaleCase {
  const char* name;
  Vec3 placed;
  Vec3 expected;
  // GoogleTest prints the parameter through this function, and PrintToStringParamName makes the
  // printed text part of the test's name. Each `name` must therefore be unique and use only
  // letters, digits and underscores.
  friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class WaypointScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WaypointScale, UnitXScaleGrowsToFiveMetres) {
  const ScaleCase& c = GetParam();
  EngineFixture f;
  Object& w = f.engine.CreateObject("WP_1");
  // The scale has to be set before the marker is added: the object is active, so the marker
  // adjusts the scale as soon as it is attached, and no frame is run before the check.
  w.transform().SetLocalScale(c.placed);
  w.AddComponent<AIWaypoint>();
  EXPECT_EQ(w.transform().localScale(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WaypointScale,
    ::testing::Values(ScaleCase{"unit", {1, 1, 1}, {5, 5, 5}},
                      ScaleCase{"x_unit_others_not", {1, 2, 3}, {5, 5, 5}},
                      ScaleCase{"x_slightly_off", {1.01f, 1, 1}, {1.01f, 1, 1}},
                      ScaleCase{"x_just_below", {0.9999f, 1, 1}, {0.9999f, 1, 1}},
                      ScaleCase{"other_x", {2, 1, 1}, {2, 1, 1}}),
    ::testing::PrintToStringParamName());

// Builds the marker on an inactive object so that `useTrigger` and the optional box are in place
// before it wakes. The caller then activates the object to run the marker's setup.
Object& InactiveWaypoint(EngineFixture& f, bool useTrigger, bool withBox) {
  Object& w = f.engine.CreateObject("WP_1");
  w.SetActive(false);
  w.AddComponent<MeshRenderer>();
  if (withBox) w.AddComponent<BoxCollider>(Vec3{2, 2, 2});
  w.AddComponent<AIWaypoint>().useTrigger = useTrigger;
  return w;
}

TEST(WaypointMarker, IsHiddenAndPlainByDefault) {
  EngineFixture f;
  Object& w = InactiveWaypoint(f, false, false);
  w.SetActive(true);
  EXPECT_FALSE(w.GetComponent<MeshRenderer>()->enabled());
  EXPECT_EQ(w.GetComponent<BoxCollider>(), nullptr);
  EXPECT_EQ(w.layer(), 0);
  const AIWaypoint& marker = *w.GetComponent<AIWaypoint>();
  EXPECT_EQ(marker.speed, 100);
  EXPECT_FALSE(marker.useTrigger);
}

TEST(WaypointMarker, TriggerWaypointGetsATriggerBoxOnTheIgnoreRaycastLayer) {
  for (bool withBox : {false, true}) {
    EngineFixture f;
    Object& w = InactiveWaypoint(f, true, withBox);
    w.SetActive(true);
    const auto boxes = w.GetComponents<BoxCollider>();
    // Exactly one box is expected in both runs: a box already present is turned into the trigger
    // and keeps its size of 2, and a new one of unit size is added only where there was none.
    ASSERT_EQ(boxes.size(), 1u) << "had a box: " << withBox;
    EXPECT_TRUE(boxes[0]->isTrigger());
    EXPECT_EQ(boxes[0]->size(), (withBox ? Vec3{2, 2, 2} : Vec3::One()));
    EXPECT_EQ(w.layer(), kIgnoreRaycastLayer);
    // The AI's sensors look straight through it.
    RaycastHit hit;
    // The ray runs from z = -20 to z = 20, straight through the marker at the origin, so a miss
    // cannot be put down to aim.
    EXPECT_FALSE(f.engine.activeScene().physics().Raycast({0, 0, -20}, {0, 0, 1}, 40, hit,
                                                          kAllLayers, true));
  }
}

// --- Trigger entry ---

struct EntryCase {
  const char* name;
  const char* editorFolder;  // nullptr: the car has no AIWaypointEditor
  const char* chain;         // the AI's own container
  int current;               // the AI's target when it enters WP_3 of "Waypoints1"
  bool useTrigger;
  int expected;
  friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TriggerEntry, AdvancesOnlyTheCarHeadingForThisWaypoint) {
  const EntryCase& c = GetParam();
  TrackFixture f;
  AIDriverController* ai = nullptr;
  f.Load(10, 10, [&](Scene& s) {
    // Not awake yet, so not found by path: a trigger waypoint from the start.
    s.FindByName("Waypoints1", true)->FindChild("WP_3")->GetComponent<AIWaypoint>()->useTrigger =
        true;
    // The car's parts sit on children, as on a real car: the search starts at its root.
    Object& car = s.CreateObject("Car");
    // Keeps the car well away from the gate until the test moves it there, so that the entry
    // happens after the target has been set.
    car.transform().SetLocalPosition({0, 50, 0});
    // A kinematic body is not pulled by gravity, so the car stays where SetPosition puts it.
    car.AddComponent<RigidBody>(1000.0f).SetKinematic(true);
    Object& body = s.CreateObject("Body", &car);
    body.AddComponent<BoxCollider>(Vec3{2, 1, 4});
    if (c.editorFolder) {
      Object& settings = s.CreateObject("Settings", &car);
      settings.AddComponent<AIWaypointEditor>().folderName = c.editorFolder;
    }
    ai = &car.AddComponent<AIDriverController>();
    // The driver's chain is set apart from the editor's folder name, which lets the cases give the
    // two different values and show which of them the gate compares.
    ai->m_waypointFolder = c.chain;
  });
  Object& gate = Waypoint(f.engine, "Waypoints1", 3);
  // The flag changes after the marker has woken with its trigger box. In the false case the car
  // therefore still enters a trigger, and the flag alone must stop the advance.
  gate.GetComponent<AIWaypoint>()->useTrigger = c.useTrigger;  // its box stays a trigger
  // This frame starts the driver, which fills its list and resets its target to 0. The case's
  // target can only be set after that.
  f.Frame();
  ai->currentWaypoint = c.current;
  // Only the trigger moves the target here: the driver's own per-frame check would put an
  // out-of-range target back to the first waypoint.
  ai->SetEnabled(false);
  Object& car = *f.engine.Find("/Car");
  car.transform().SetPosition(gate.transform().position());
  for (int i = 0; i < 3; ++i)
    f.Frame();
  EXPECT_EQ(ai->currentWaypoint, c.expected);
}

// WP_3 has index 2, so a target of 2 advances to 3 and a target of 1 stays. The match goes by the
// waypoint's name, which is why a driver on the other line advances too, provided its editor names
// the gate's container. Targets 10 and -1 lie just outside the ten entries and must be left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerEntry,
    ::testing::Values(
        EntryCase{"heading_for_it", "Waypoints1", "Waypoints1", 2, true, 3},
        EntryCase{"same_name_on_the_other_line", "Waypoints1", "Waypoints2", 2, true, 3},
        EntryCase{"heading_elsewhere", "Waypoints1", "Waypoints1", 1, true, 1},
        EntryCase{"editor_names_other_container", "Waypoints2", "Waypoints1", 2, true, 2},
        EntryCase{"no_editor", nullptr, "Waypoints1", 2, true, 2},
        EntryCase{"target_past_the_list", "Waypoints1", "Waypoints1", 10, true, 10},
        EntryCase{"negative_target", "Waypoints1", "Waypoints1", -1, true, -1},
        EntryCase{"marker_not_a_trigger_waypoint", "Waypoints1", "Waypoints1", 2, false, 2}),
    ::testing::PrintToStringParamName());

// --- Start placement ---

struct StartCase {
  const char* name;
  bool smoothing;
  bool usingSplinePathWaypoints;
  bool aiEnabled;
  int startWaypoint;
  int expectedField;    // startWaypoint afterwards
  int expectedIndex;    // waypoint the car is placed on; -1: not placed
  int expectedCurrent;  // currentWaypoint afterwards
  const char* error;    // nullptr: no error
  friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

constexpr const char* kHelp =
    "). Please check the Execution Order of the scripts (see the "
    "documentation).";

class StartPlacement : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartPlacement, PutsTheCarOnItsWaypointHeadingForTheNext) {
  const StartCase& c = GetParam();
  TrackFixture f;
  Car car;
  f.Load(10, 10, [&](Scene& s) {
    MakeContainer(s, "Unused", 0, 1);
    car = MakeCar(s, "Car", {.spline = c.smoothing, .startPosition = true});
    // Parks the car far from both circles, so a car that was not placed can be recognised by its
    // unchanged position.
    car.object->transform().SetLocalPosition({0, 0, -500});
    // A disabled driver never starts, so its list stays empty and the highest valid index comes
    // out as 0 - 1 = -1.
    car.ai->SetEnabled(c.aiEnabled);
    car.start->startWaypoint = c.startWaypoint;
    car.start->usingSplinePathWaypoints = c.usingSplinePathWaypoints;
  });
  f.Frame();
  EXPECT_EQ(car.start->startWaypoint, c.expectedField);
  EXPECT_EQ(car.ai->currentWaypoint, c.expectedCurrent);
  const Transform& t = car.object->transform();
  if (c.expectedIndex < 0) {
    EXPECT_EQ(t.position(), (Vec3{0, 0, -500}));
  } else {
    const Transform& w = car.ai->waypoints[static_cast<std::size_t>(c.expectedIndex)]->transform();
    // The car is set 2 units above the waypoint, not on it, and takes over the waypoint's
    // rotation.
    EXPECT_EQ(t.position(), (w.position() + Vec3{0, 2, 0}));
    EXPECT_LT(AngleBetween(t.rotation(), w.rotation()), 1e-3f);
  }
  if (c.error) {
    const std::string text =
        std::string("StartWaypoint number is to high. Maximum is") + c.error + kHelp;
    EXPECT_TRUE(f.log.HasLine(LogLevel::Error, text)) << text;
  } else {
    EXPECT_FALSE(f.log.HasLine(LogLevel::Error, "StartWaypoint"));
  }
}

// Smoothing turns the 10 waypoints into 60, six for each placed one. With both flags set, start 2
// becomes 2 * 6 = 12 and the target 13; with either flag off the number is used as given. Start 10
// becomes 60, above the last index 59, so the error is logged and the car stays put, yet the field
// keeps the 60. Zero and negative numbers are neither converted nor reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartPlacement,
    ::testing::Values(
        StartCase{"smoothed_second", true, true, true, 2, 12, 12, 13, nullptr},
        StartCase{"hand_placed_third", false, true, true, 3, 3, 3, 4, nullptr},
        StartCase{"last_heads_for_first", false, true, true, 9, 9, 9, 0, nullptr},
        StartCase{"smoothed_last_heads_for_first", true, false, true, 59, 59, 59, 0, nullptr},
        StartCase{"smoothed_numbering_not_used", true, false, true, 2, 2, 2, 3, nullptr},
        StartCase{"zero_disables", true, true, true, 0, 0, -1, 0, nullptr},
        StartCase{"negative_disables", true, true, true, -4, -4, -1, 0, nullptr},
        StartCase{"too_high", false, true, true, 10, 10, -1, 0, "9"},
        StartCase{"smoothed_too_high", true, true, true, 10, 60, -1, 0, "59"},
        StartCase{"driver_never_started", true, true, false, 2, 12, -1, 0, "-1"}),
    ::testing::PrintToStringParamName());

TEST(StartPlacementTiming, DelayWaitsBeforePlacing) {
  TrackFixture f;
  Car car;
  f.Load(10, 10, [&](Scene& s) {
    car = MakeCar(s, "Car", {.spline = false, .startPosition = true});
    car.start->startWaypoint = 4;
    car.start->delay = 1.5f;
  });
  f.Frame();
  EXPECT_EQ(car.object->transform().position(), Vec3::Zero());
  EXPECT_EQ(car.ai->currentWaypoint, 0);
  // The checks at 1.45 s and 1.55 s bracket the delay of 1.5 s, so a placement that is clearly
  // early or late fails.
  f.engine.RunUntil([&] { return f.engine.time().time >= 1.45f; }, 2.0f, kFixedStep);
  EXPECT_EQ(car.ai->currentWaypoint, 0);
  f.engine.RunUntil([&] { return f.engine.time().time >= 1.55f; }, 2.0f, kFixedStep);
  EXPECT_EQ(car.ai->currentWaypoint, 5);
  EXPECT_EQ(car.object->transform().position(),
            (car.ai->waypoints[4]->transform().position() + Vec3{0, 2, 0}));
}

TEST(StartPlacementTiming, WorksWhenItsComponentStartsBeforeTheDriver) {
  TrackFixture f;
  AIDriverController* ai = nullptr;
  SetStartPosition* start = nullptr;
  f.Load(10, 10, [&](Scene& s) {
    Object& car = s.CreateObject("Car");
    // Added before the driver, so it starts first, when the driver's list does not exist yet.
    // Placement has to wait for that list, or start 2 would be refused as too high.
    start = &car.AddComponent<SetStartPosition>();
    start->startWaypoint = 2;
    ai = &car.AddComponent<AIDriverController>();
    ai->m_waypointFolder = "Waypoints1";
    car.AddComponent<AIWaypointEditor>();
    car.AddComponent<SplinePathWaypoints>();
  });
  f.Frame();
  f.Frame();
  ASSERT_EQ(ai->waypoints.size(), 60u);
  EXPECT_EQ(start->startWaypoint, 12);
  EXPECT_EQ(ai->currentWaypoint, 13);  // the driver's own start did not reset it
  EXPECT_FALSE(f.log.HasLine(LogLevel::Error, "StartWaypoint"));
}

}  // namespace
}  // namespace gridline::testing
