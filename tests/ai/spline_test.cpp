// Catmull-Rom curves and the smoothing that replaces a container's hand-placed waypoints.
#include <gtest/gtest.h>

#include <vector>

#include "ai/spline_calculation.hpp"
#include "ai/spline_path.hpp"
#include "platform/physics/box_collider.hpp"
#include "track_fixture.hpp"

namespace gridline::testing {
namespace {

// Checks curve generation in three layers: one Catmull-Rom segment, a whole curve through a list
// of points, and the scene-level smoothing that turns ten hand-placed waypoints into sixty. The
// scene tests load a track, adjust a car's components, then run one frame; the smoothing happens
// in that frame, so settings have to be changed between the load and the frame. Afterwards they
// look at the container's children and at the chains the cars' trackers picked up. Nearly all the
// expected counts follow from five generated points between neighbouring control points, which
// makes six curve points per segment.
std::vector<Vec3> Line(int count) {
  std::vector<Vec3> points;
  // Squaring i in z bends the path and spaces the points unevenly, so a curve through them is not
  // just a straight walk.
  for (int i = 0; i < count; ++i)
    points.push_back({static_cast<float>(i) * 10, 0, static_cast<float>(i * i)});
  return points;
}

std::vector<Vec3> Circle(int count) {
  std::vector<Vec3> points;
  for (int i = 0; i < count; ++i)
    points.push_back(CirclePoint(100, i, count));
  return points;
}

// --- CatmullRom ---

struct SegmentCase {
  const char* name;
  // The curve runs from p1 to p2; p0 and p3 are the neighbours that shape it.
  Vec3 p0, p1, p2, p3;
  // PrintToStringParamName builds the test name from this output, so each name must be unique
  // within its suite and use just letters, digits and underscores.
  friend void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }
};

class CatmullRomEnds : public ::testing::TestWithParam<SegmentCase> {};

// Compares with EXPECT_EQ instead of a tolerance, because the curve and smoothing tests below also
// expect control points back bit for bit.
TEST_P(CatmullRomEnds, StartsOnStartAndEndsOnEndExactly) {
  const SegmentCase& c = GetParam();
  for (float duration : {1.0f, 3.0f, 6.0f, 7.0f}) {
    EXPECT_EQ(SplineCalculation::CatmullRom(c.p0, c.p1, c.p2, c.p3, 0, duration), c.p1);
    EXPECT_EQ(SplineCalculation::CatmullRom(c.p0, c.p1, c.p2, c.p3, duration, duration), c.p2);
  }
}

// The fractional coordinates, above all those far from the origin, have no exact float form, so an
// end point rebuilt from rounded weights could miss by a last digit and fail.
INSTANTIATE_TEST_SUITE_P(
    Segments, CatmullRomEnds,
    ::testing::Values(
        SegmentCase{"straight", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
        SegmentCase{
            "bend", {-3.7f, 1, 9.1f}, {0.1f, 0.3f, 0.7f}, {12.34f, -5.5f, 3.3f}, {20, 0, -8.25f}},
        SegmentCase{"far_from_origin",
                    {1000.3f, 2, 5000.1f},
                    {1010.7f, 2, 5003.9f},
                    {1020.1f, 2.5f, 5011.3f},
                    {1030.9f, 3, 5022.7f}},
        SegmentCase{"repeated_ends", {5, 5, 5}, {5, 5, 5}, {9, 1, -2}, {9, 1, -2}}),
    ::testing::PrintToStringParamName());

// Position depends on the ratio of the last two arguments: 1 of 2 gives the middle, x = 1.5, and 1
// of 4 gives x = 1.25.
TEST(CatmullRom, EvenlySpacedLineIsWalkedUniformly) {
  const Vec3 mid = SplineCalculation::CatmullRom({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1, 2);
  ExpectNear(mid, {1.5f, 0, 0}, 1e-6f);
  const Vec3 quarter =
      SplineCalculation::CatmullRom({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, 1, 4);
  ExpectNear(quarter, {1.25f, 0, 0}, 1e-6f);
}

// Each control point is non-zero on one axis only, so y shows the weight of p1 alone and z that of
// p2, while x adds those of p0 and p3. The expected point is (-2.0625, 13.875, 7.25); swapped
// weights would show up on a particular axis.
TEST(CatmullRom, MatchesTheWeightsAtAQuarter) {
  // t = 0.25: weights -0.0703125, 0.8671875, 0.2265625, -0.0234375.
  const Vec3 p = SplineCalculation::CatmullRom({8, 0, 0}, {0, 16, 0}, {0, 0, 32}, {64, 0, 0}, 1, 4);
  ExpectNear(p, {8 * -0.0703125f + 64 * -0.0234375f, 16 * 0.8671875f, 32 * 0.2265625f}, 1e-5f);
}

// --- NewCatmullRom ---

struct CurveCase {
  const char* name;
  std::vector<Vec3> points;
  // Points generated strictly between two control points; a negative value counts as 0.
  int steps;
  bool loop;
  // With n points, an open curve has (n - 1) x (steps + 1) + 1 points and a closed one n x (steps
  // + 1) + 1. Ten points with 5 steps give 9 x 6 + 1 = 55 open and 61 closed. Fewer than two
  // points give an empty curve, even when closed.
  std::size_t expected;
  friend void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }
};

class NewCatmullRomCounts : public ::testing::TestWithParam<CurveCase> {};

TEST_P(NewCatmullRomCounts, HasOnePointPlusStepsPlusOnePerSegment) {
  const CurveCase& c = GetParam();
  const std::vector<Vec3> curve = SplineCalculation::NewCatmullRom(c.points, c.steps, c.loop);
  ASSERT_EQ(curve.size(), c.expected);
  // The checks below index the curve and call back(), which is undefined on an empty vector.
  if (curve.empty()) return;
  // Through every control point, exactly, every steps + 1 points.
  const std::size_t per = static_cast<std::size_t>(std::max(c.steps, 0)) + 1;
  // Stays in range for open curves too: in ten_open the last control point is read at 9 x 6 = 54,
  // the final index of 55.
  for (std::size_t k = 0; k < c.points.size(); ++k)
    EXPECT_EQ(curve[k * per], c.points[k]) << "control point " << k;
  // A closed curve repeats its first control point at the end, which accounts for the extra one in
  // its count.
  EXPECT_EQ(curve.back(), c.loop ? c.points.front() : c.points.back());
}

INSTANTIATE_TEST_SUITE_P(Curves, NewCatmullRomCounts,
                         ::testing::Values(CurveCase{"no_points", {}, 5, true, 0},
                                           CurveCase{"one_point_open", Line(1), 5, false, 0},
                                           CurveCase{"one_point_closed", Line(1), 5, true, 0},
                                           CurveCase{"two_points_open", Line(2), 5, false, 7},
                                           CurveCase{"two_points_closed", Line(2), 5, true, 13},
                                           CurveCase{"ten_open", Line(10), 5, false, 55},
                                           CurveCase{"ten_closed", Circle(10), 5, true, 61},
                                           CurveCase{"no_interior_points", Circle(4), 0, true, 5},
                                           CurveCase{"negative_steps_count_as_none", Circle(4), -3,
                                                     true, 5}),
                         ::testing::PrintToStringParamName());

// The container's offset of 100 in x must appear in the results, which separates world positions
// from the local ones set on the nodes. Destroying the fourth node leaves three, so the open curve
// has 2 x 6 + 1 = 13 points and ends at z = 20.
TEST(NewCatmullRom, ObjectOverloadReadsWorldPositionsAndSkipsGoneOnes) {
  EngineFixture f;
  Object& container = f.engine.CreateObject("Waypoints1");
  container.transform().SetLocalPosition({100, 0, 0});
  std::vector<ObjectRef> nodes;
  for (int i = 0; i < 4; ++i) {
    Object& w = f.engine.activeScene().CreateObject("WP_" + std::to_string(i + 1), &container);
    w.transform().SetLocalPosition({0, 0, static_cast<float>(i) * 10});
    nodes.emplace_back(w);
  }
  EXPECT_EQ(SplineCalculation::GetPosition(*nodes[1]), (Vec3{100, 0, 10}));
  // The list keeps its reference to the destroyed node, so the overload itself has to pass over
  // it.
  f.engine.Destroy(*nodes[3]);
  const std::vector<Vec3> curve = SplineCalculation::NewCatmullRom(nodes, 5, false);
  ASSERT_EQ(curve.size(), 13u);
  EXPECT_EQ(curve.front(), (Vec3{100, 0, 0}));
  EXPECT_EQ(curve.back(), (Vec3{100, 0, 20}));
}

TEST(SplinePath, PlainPathComputesItsCurveWhenCreated) {
  EngineFixture f;
  Object& container = f.engine.CreateObject("Line");
  std::vector<ObjectRef> nodes;
  for (int i = 0; i < 3; ++i) {
    Object& w = f.engine.activeScene().CreateObject("P" + std::to_string(i), &container);
    w.transform().SetLocalPosition(CirclePoint(50, i, 3));
    nodes.emplace_back(w);
  }
  Object& holder = f.engine.CreateObject("Holder");
  // Keeps the components from starting while their paths are still unset; activating the holder
  // afterwards is what fills the plain path's sequence. The smoothing component has the same path,
  // yet its sequence stays empty at that point.
  holder.SetActive(false);
  SplinePath& plain = holder.AddComponent<SplinePath>();
  plain.path = nodes;
  SplinePathWaypoints& smoothing = holder.AddComponent<SplinePathWaypoints>();
  smoothing.path = nodes;
  holder.SetActive(true);
  EXPECT_EQ(plain.sequence.size(), 19u);  // closed, 3 x 6 + 1
  EXPECT_TRUE(smoothing.sequence.empty());
  plain.loop = false;
  // Changing loop alone does not update the sequence. Refilling replaces the old points instead of
  // adding to them: 2 x 6 + 1 = 13, not 19 + 13.
  plain.FillSequence();
  EXPECT_EQ(plain.sequence.size(), 13u);
}

// --- Smoothing a container ---

struct SmoothingFixture : EngineFixture {
  // Filled by the scene builder during Load; its pointers are null before that and refer to
  // objects the scene created.
  Car car;
  // Registers and loads the track but runs no frame, so a test can still change the car or the
  // waypoints before they are smoothed. The builder captures this, so the fixture must outlive its
  // use. A failed ASSERT here returns from Load only, not from the calling test.
  void Load(int count, const CarOptions& options = {}) {
    engine.RegisterScene("track", [this, count, options](Scene& s) {
      MakeTrack(s, count);
      car = MakeCar(s, "Car", options);
    });
    ASSERT_TRUE(engine.LoadSceneNow("track"));
  }
};

TEST(Smoothing, ClosedChainOfTenBecomesSixtyGeneratedWaypoints) {
  SmoothingFixture f;
  f.Load(10);
  // Recorded before the frame, since afterwards the names WP_1 to WP_10 belong to generated
  // waypoints.
  std::vector<Vec3> original;
  for (int k = 1; k <= 10; ++k)
    original.push_back(Waypoint(f.engine, "Waypoints1", k).transform().position());
  f.Frame();

  Object& container = *f.engine.Find("/Waypoints1");
  // The prefix also matches the renamed WP_1_original and its like, hence 70 and not 60.
  EXPECT_EQ(ChildrenNamed(container, "WP_"), 70);  // 60 generated + 10 renamed
  for (int n = 1; n <= 60; ++n)
    EXPECT_NE(f.engine.Find("/Waypoints1/WP_" + std::to_string(n)), nullptr) << n;
  // The closed curve has 61 points, but the last one repeats the first and gets no waypoint.
  EXPECT_EQ(f.engine.Find("/Waypoints1/WP_61"), nullptr);
  for (int k = 1; k <= 10; ++k) {
    const Object* kept = f.engine.Find("/Waypoints1/WP_" + std::to_string(k) + "_original");
    ASSERT_NE(kept, nullptr) << k;
    // Hand-placed k sits at generated index (k - 1) * 6, i.e. generated number (k - 1) * 6 + 1.
    EXPECT_EQ(Waypoint(f.engine, "Waypoints1", (k - 1) * 6 + 1).transform().position(),
              original[static_cast<std::size_t>(k - 1)]);
  }
  // The car follows the generated chain: hand-placed 3 at list index 12.
  ASSERT_EQ(f.car.ai->waypoints.size(), 60u);
  // List indices start at 0 and names at 1, so index (3 - 1) x 6 = 12 holds WP_13.
  EXPECT_EQ(f.car.ai->waypoints[12]->name(), "WP_13");
  EXPECT_EQ(f.car.ai->waypoints[12]->transform().position(), original[2]);
  EXPECT_EQ(f.car.driver->waypoints.size(), 60u);
  // The other line is smoothed by nobody here: it keeps its ten.
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints2"), "WP_"), 10);
}

TEST(Smoothing, OpenChainKeepsItsLastPoint) {
  SmoothingFixture f;
  f.Load(4);
  // Without the loop the final curve point is a place of its own, so it must not be dropped as the
  // closed chain's repeated point is.
  f.car.spline->loop = false;
  f.Frame();
  // 1 + 3 x 6 points, all of them made into waypoints.
  EXPECT_NE(f.engine.Find("/Waypoints1/WP_19"), nullptr);
  EXPECT_EQ(f.engine.Find("/Waypoints1/WP_20"), nullptr);
  EXPECT_EQ(Waypoint(f.engine, "Waypoints1", 19).transform().position(),
            f.engine.Find("/Waypoints1/WP_4_original")->transform().position());
}

// Hand-placed 2 lands on generated number 7 and hand-placed 3 on 13, so numbers 7 to 12 inherit
// from the second. Running to 18 also covers the stretches before and after it, where its settings
// must not leak.
TEST(Smoothing, GeneratedWaypointsTakeTheSettingsOfTheHandPlacedOneAtOrBeforeThem) {
  SmoothingFixture f;
  f.Load(10);
  Object& second = Waypoint(f.engine, "Waypoints1", 2);
  second.GetComponent<AIWaypoint>()->speed = -10;
  second.GetComponent<AIWaypoint>()->useTrigger = true;
  second.SetTag("Slow");
  second.transform().SetLocalScale({3, 4, 6});
  f.Frame();
  for (int n = 1; n <= 18; ++n) {
    Object& w = Waypoint(f.engine, "Waypoints1", n);
    const bool fromSecond = n >= 7 && n <= 12;
    const AIWaypoint& marker = *w.GetComponent<AIWaypoint>();
    EXPECT_EQ(marker.speed, fromSecond ? -10 : 100) << n;
    EXPECT_EQ(marker.useTrigger, fromSecond) << n;
    EXPECT_EQ(w.tag(), fromSecond ? "Slow" : "Untagged") << n;
    EXPECT_EQ(w.transform().localScale(), (fromSecond ? Vec3{3, 4, 6} : Vec3{5, 5, 5})) << n;
    // A waypoint with no collider and one whose collider is not a trigger both count as false
    // here.
    const BoxCollider* box = w.GetComponent<BoxCollider>();
    EXPECT_EQ(box != nullptr && box->isTrigger(), fromSecond) << n;
    // The test never sets a layer on the hand-placed waypoint, so this layer has to come with
    // useTrigger.
    EXPECT_EQ(w.layer(), fromSecond ? kIgnoreRaycastLayer : 0) << n;
  }
}

// Only the editor is given the folder; the smoothing component must copy both folder and prefix
// from it before looking up the container.
TEST(Smoothing, NamesComeFromTheCarsWaypointEditor) {
  SmoothingFixture f;
  f.Load(10, {.folder = "Waypoints2"});
  f.Frame();
  EXPECT_EQ(f.car.spline->m_waypointPreName, "WP_");
  EXPECT_EQ(f.car.spline->m_waypointFolder, "Waypoints2");
  EXPECT_TRUE(f.log.HasLine(LogLevel::Info, "Spline WP_  Waypoints2"));
  EXPECT_TRUE(f.log.HasLine(LogLevel::Info, "m_waypointFolder:Waypoints2"));
  EXPECT_EQ(f.car.spline->parent.get(), f.engine.Find("/Waypoints2"));
  EXPECT_NE(f.engine.Find("/Waypoints2/WP_60"), nullptr);
  EXPECT_EQ(f.engine.Find("/Waypoints1/WP_60"), nullptr);
}

TEST(Smoothing, WithoutAnEditorTheDefaultsFindNothing) {
  SmoothingFixture f;
  f.Load(10);
  // Has to happen before the first frame, in which the smoothing would read the editor's names.
  // Without them its own prefix stays "WP", lacking the underscore.
  f.engine.Destroy(*f.car.editor);
  f.Frame();
  EXPECT_EQ(f.car.spline->m_waypointPreName, "WP");
  EXPECT_FALSE(f.log.HasLine(LogLevel::Info, "Spline "));
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints1"), "WP_"), 10);
}

TEST(Smoothing, InactiveSmoothingLeavesTheContainer) {
  SmoothingFixture f;
  f.Load(10);
  // This is the component's own switch; the component stays enabled, and the trackers still pick
  // up the hand-placed ten.
  f.car.spline->active = false;
  f.Frame();
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints1"), "WP_"), 10);
  EXPECT_EQ(f.car.ai->waypoints.size(), 10u);
}

TEST(Smoothing, GeneratedWaypointsAreHiddenUnlessShown) {
  for (bool show : {false, true}) {
    SmoothingFixture f;
    f.Load(10);
    f.car.spline->show = show;
    f.Frame();
    // 1 and 31 sit on hand-placed points 1 and 6, while 2 and 60 lie between hand-placed points,
    // so both kinds are checked.
    for (int n : {1, 2, 31, 60})
      EXPECT_EQ(Waypoint(f.engine, "Waypoints1", n).GetComponent<MeshRenderer>()->enabled(), show)
          << "show " << show << ", waypoint " << n;
    // The renamed hand-placed waypoint is hidden whatever show says.
    EXPECT_FALSE(
        f.engine.Find("/Waypoints1/WP_1_original")->GetComponent<MeshRenderer>()->enabled());
  }
}

// A and B share a container, which must be smoothed once, not twice. C takes the second of the two
// shared folder slots, so D finds none left and its container stays as placed.
TEST(Smoothing, EachContainerOnceAndAtMostTwo) {
  EngineFixture f;
  Car cars[4];
  f.engine.RegisterScene("track", [&](Scene& s) {
    MakeTrack(s, 10);
    MakeContainer(s, "Waypoints3", 10, 120);
    cars[0] = MakeCar(s, "A", {.folder = "Waypoints1"});
    cars[1] = MakeCar(s, "B", {.folder = "Waypoints1"});
    cars[2] = MakeCar(s, "C", {.folder = "Waypoints2"});
    cars[3] = MakeCar(s, "D", {.folder = "Waypoints3"});
  });
  ASSERT_TRUE(f.engine.LoadSceneNow("track"));
  f.Frame();
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints1"), "WP_"), 70);
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints2"), "WP_"), 70);
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints3"), "WP_"), 10);
  EXPECT_EQ(SplinePathWaypoints::folder1, "Waypoints1");
  EXPECT_EQ(SplinePathWaypoints::folder2, "Waypoints2");
  std::vector<std::string> lines;
  // Picks out the smoothing's progress lines in order. Four cars yield just two pairs, one for
  // each container that is smoothed.
  for (const LogLine& l : f.log.captured()) {
    if (l.text.starts_with("folder") || l.text == "spline not done") lines.push_back(l.text);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"folder1:", "spline not done",
                                             "folder2:", "spline not done"}));
  // Includes B, which smooths nothing itself but must still follow the chain smoothed for A.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(cars[i].ai->waypoints.size(), 60u) << cars[i].object->name();
  // The third container keeps its hand-placed chain; its centre line pairs the first ten.
  EXPECT_EQ(cars[3].ai->waypoints.size(), 10u);
  EXPECT_EQ(cars[3].ai->wp0.size(), 10u);
}

// Both lines must be smoothed in every race of a run, not only in the first.
TEST(Smoothing, EveryRaceOfARunSmoothsItsTwoContainers) {
  EngineFixture f;
  Car a, b;
  // The builder runs on each load and assigns a and b again, so the checks after a reload look at
  // the new scene's cars.
  f.engine.RegisterScene("track", [&](Scene& s) {
    MakeTrack(s, 10);
    a = MakeCar(s, "A", {.folder = "Waypoints1", .startPosition = true});
    b = MakeCar(s, "B", {.folder = "Waypoints2", .startPosition = true});
    a.start->startWaypoint = 2;
    b.start->startWaypoint = 2;
  });
  // A scene without cars or waypoints, visited between two races in the second pass.
  f.engine.RegisterScene("selectCars", [](Scene& s) { s.CreateObject("Menu"); });
  for (const char* between : {"", "selectCars"}) {
    if (*between) {
      ASSERT_TRUE(f.engine.LoadSceneNow(between));
    }
    ASSERT_TRUE(f.engine.LoadSceneNow("track"));
    // Starts after the load, so the two log checks below cover the frame and not what was logged
    // while loading.
    f.log.StartCapture(false);  // this race's lines only
    f.Frame();
    SCOPED_TRACE(*between ? "after the garage" : "race in place");
    for (const char* line : {"Waypoints1", "Waypoints2"})
      EXPECT_EQ(ChildrenNamed(*f.engine.Find(std::string("/") + line), "WP_"), 70) << line;
    EXPECT_EQ(a.ai->waypoints.size(), 60u);
    EXPECT_EQ(b.ai->waypoints.size(), 60u);
    EXPECT_EQ(a.ai->wp0.size(), 60u);
    // 13 is beyond a chain of ten, so the start position must have been worked out on the smoothed
    // chain.
    EXPECT_EQ(a.ai->currentWaypoint, 13);
    EXPECT_FALSE(f.log.HasLine(LogLevel::Error, "StartWaypoint"));
    EXPECT_FALSE(f.log.HasLine(LogLevel::Info, "spline not done"));
  }
  // Reloading the track straight from itself, at the end of a frame, as a restart does.
  ASSERT_TRUE(f.engine.LoadScene("track"));
  // LoadScene only queues the reload: the first frame ends by swapping the scene, and the second
  // is the new track's first, in which it is smoothed.
  f.Frame();
  f.Frame();
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints1"), "WP_"), 70);
  EXPECT_EQ(ChildrenNamed(*f.engine.Find("/Waypoints2"), "WP_"), 70);
}

// The player's car has its smoothing switched off and starts first; its tracker must still
// see the chain the opponents smooth.
TEST(Smoothing, TrackersWaitForEveryCarsSmoothingWhateverTheStartOrder) {
  EngineFixture f;
  Car player, opponent1, opponent2;
  f.engine.RegisterScene("track", [&](Scene& s) {
    MakeTrack(s, 10);
    player = MakeCar(s, "Player", {.folder = "Waypoints2"});
    // The player follows Waypoints2 but does not smooth it; that is left to Opponent2, which is
    // created last.
    player.spline->SetEnabled(false);
    player.ai->SetEnabled(false);
    opponent1 = MakeCar(s, "Opponent1", {.folder = "Waypoints1"});
    // Components added against the usual order: trackers before the smoothing.
    Object& odd = s.CreateObject("Opponent2");
    opponent2.object = &odd;
    // MakeCar adds the smoothing before the trackers; here the tracker comes first, so the order
    // of components cannot be what makes it wait.
    opponent2.ai = &odd.AddComponent<AIDriverController>();
    opponent2.ai->m_waypointFolder = "Waypoints2";
    odd.AddComponent<AIWaypointEditor>().folderName = "Waypoints2";
    opponent2.spline = &odd.AddComponent<SplinePathWaypoints>();
  });
  ASSERT_TRUE(f.engine.LoadSceneNow("track"));
  f.Frame();
  // A count of 10 here would mean the player's tracker read the line before Opponent2 had smoothed
  // it.
  EXPECT_EQ(player.driver->waypoints.size(), 60u);
  EXPECT_EQ(player.driver->wp0.size(), 60u);
  // A disabled tracker collects no chain at all.
  EXPECT_TRUE(player.ai->waypoints.empty());
  EXPECT_EQ(opponent1.ai->waypoints.size(), 60u);
  EXPECT_EQ(opponent2.ai->waypoints.size(), 60u);
  EXPECT_FALSE(f.log.HasLine(LogLevel::Warning, "Waypoints NOT EQUAL!!"));
}

}  // namespace
}  // namespace gridline::testing
