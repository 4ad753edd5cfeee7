// The debug overlays: the engine's recorder, and what each overlay component draws for a car
// whose driver is switched off so its waypoints and probes can be set by hand.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/show_controller_raycasts.hpp"
#include "ai/show_way_lines.hpp"
#include "ai/view_point_behaviour.hpp"
#include "platform/debug/debug_lines.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene_fixture.hpp"

namespace gridline::testing {
namespace {

using debug_colors::kCyan;
using debug_colors::kGreen;
using debug_colors::kMagenta;

bool Near(Vec3 a, Vec3 b) {
  constexpr float kEps = 1e-4f;
  return Distance(a, b) < kEps;
}

std::string Describe(const DebugLine& l) {
  std::ostringstream out;
  out << "(" << l.from.x << ", " << l.from.y << ", " << l.from.z << ") -> (" << l.to.x << ", "
      << l.to.y << ", " << l.to.z << ") colour (" << l.color.r << ", " << l.color.g << ", "
      << l.color.b << ")";
  return out.str();
}

// The recorded lines are exactly `expected`, in any order, endpoints within rounding.
void ExpectLines(std::vector<DebugLine> actual, const std::vector<DebugLine>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (const DebugLine& e : expected) {
    bool found = false;
    for (std::size_t i = 0; i < actual.size() && !found; ++i) {
      const DebugLine& a = actual[i];
      if (Near(a.from, e.from) && Near(a.to, e.to) && a.color == e.color) {
        actual.erase(actual.begin() + static_cast<std::ptrdiff_t>(i));
        found = true;
      }
    }
    if (!found) ADD_FAILURE() << "missing line " << Describe(e);
  }
  for (const DebugLine& a : actual)
    ADD_FAILURE() << "unexpected line " << Describe(a);
}

// A car at (10, 0.5, 20) turned 90 degrees to the right, so its forward is +x and its right
// -z. Its probe origin "ViewPoint" sits 1 m up and 2 m ahead and faces backwards, so the
// forward probes (along the origin's axes) and the flank probes (along the car's) differ. Every
// overlay is on and hidden; tests show the ones they look at.
struct OverlayCar : EngineFixture {
  Object* car = nullptr;
  Object* view = nullptr;
  AIDriverController* ai = nullptr;
  ShowWayLines* wayLines = nullptr;
  ShowControllerRaycasts* raycasts = nullptr;
  ViewPointBehaviour* viewMarker = nullptr;

  OverlayCar() {
    engine.debugLines().enabled = true;
    car = &engine.CreateObject("Car");
    car->transform().SetPosition({10, 0.5f, 20});
    car->transform().SetEulerAngles({0, 90, 0});
    ai = &car->AddComponent<AIDriverController>();
    // Its Start would rebuild `waypoints` from track containers this scene does not have.
    ai->SetEnabled(false);
    car->AddComponent<AIMotorMapping>();
    view = &engine.activeScene().CreateObject("ViewPoint", car);
    view->transform().SetLocalPosition({0, 1, 2});
    view->transform().SetLocalEulerAngles({0, 180, 0});
    viewMarker = &view->AddComponent<ViewPointBehaviour>();
    ai->viewPoint = view;
    ai->oASideOffset = 1;
    ai->oASideFromMid = 2;
    wayLines = &car->AddComponent<ShowWayLines>();
    raycasts = &car->AddComponent<ShowControllerRaycasts>();
  }

  void SetWaypoints(const std::vector<Vec3>& points) {
    ai->waypoints.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      Object& w = engine.CreateObject("WP_" + std::to_string(i + 1));
      w.transform().SetPosition(points[i]);
      ai->waypoints.emplace_back(w);
    }
  }
  // Two frames, so a second frame's shapes would show if the first's were kept.
  void DrawFrames() {
    Frame();
    Frame();
  }
  void ShowAll() { wayLines->show = raycasts->show = viewMarker->show = true; }
  const DebugLines& debug() { return engine.debugLines(); }
};

TEST(DebugLines, RecordsOnlyWhileEnabledAndEachFrameStartsEmpty) {
  EngineFixture f;
  DebugLines& debug = f.engine.debugLines();
  EXPECT_FALSE(debug.enabled);
  debug.DrawLine({0, 0, 0}, {1, 0, 0}, kGreen);
  debug.DrawWireSphere({1, 2, 3}, 0.5f, kCyan);
  EXPECT_TRUE(debug.lines().empty());
  EXPECT_TRUE(debug.spheres().empty());

  debug.enabled = true;
  debug.DrawLine({0, 0, 0}, {1, 0, 0}, kGreen);
  debug.DrawWireSphere({1, 2, 3}, 0.5f, kCyan);
  ExpectLines(debug.lines(), {{{0, 0, 0}, {1, 0, 0}, kGreen}});
  ASSERT_EQ(debug.spheres().size(), 1u);
  EXPECT_EQ(debug.spheres()[0].centre, (Vec3{1, 2, 3}));
  EXPECT_EQ(debug.spheres()[0].radius, 0.5f);
  EXPECT_EQ(debug.spheres()[0].color, kCyan);

  f.Frame();
  EXPECT_TRUE(debug.lines().empty());
  EXPECT_TRUE(debug.spheres().empty());
}

// ---- ShowWayLines ------------------------------------------------------------------------------

struct WayCase {
  const char* name;
  std::vector<Vec3> waypoints;
  std::vector<std::pair<int, int>> segments;  // indices into `waypoints`
};

void PrintTo(const WayCase& c, std::ostream* os) {
  *os << c.name;
}

class WayLinesTable : public ::testing::TestWithParam<WayCase> {};

TEST_P(WayLinesTable, OneLineFromEachWaypointToTheNext) {
  const WayCase& c = GetParam();
  OverlayCar f;
  f.SetWaypoints(c.waypoints);
  f.wayLines->show = true;
  f.DrawFrames();
  std::vector<DebugLine> expected;
  for (auto [from, to] : c.segments)
    expected.push_back({c.waypoints[from], c.waypoints[to], kMagenta});
  ExpectLines(f.debug().lines(), expected);
  EXPECT_TRUE(f.debug().spheres().empty());
}

const Vec3 kO{0, 0, 0};
INSTANTIATE_TEST_SUITE_P(
    Chains, WayLinesTable,
    ::testing::Values(
        // The loop back from the last to the first is not drawn.
        WayCase{"Open", {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}, {-5, 1, 5}}, {{0, 1}, {1, 2}, {2, 3}}},
        // A waypoint at the origin gets a line into it but starts none.
        WayCase{"OriginInside", {{5, 0, 0}, kO, {0, 0, 5}, {-5, 0, 5}}, {{0, 1}, {2, 3}}},
        WayCase{"OriginFirst", {kO, {5, 0, 0}, {5, 0, 5}}, {{1, 2}}},
        WayCase{"OneWaypoint", {{5, 0, 0}}, {}}, WayCase{"NoWaypoints", {}, {}}),
    [](const ::testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

TEST(ShowWayLines, DrawsInItsOwnColourMagentaUnlessSet) {
  EXPECT_EQ(ShowWayLines{}.color, kMagenta);
  OverlayCar f;
  f.SetWaypoints({{1, 0, 0}, {2, 0, 0}});
  f.wayLines->show = true;
  f.wayLines->color = kGreen;
  f.DrawFrames();
  ExpectLines(f.debug().lines(), {{{1, 0, 0}, {2, 0, 0}, kGreen}});
}

// ---- ShowControllerRaycasts and ViewPointBehaviour --------------------------------------------

TEST(ShowControllerRaycasts, ProbesOfATurnedCar) {
  OverlayCar f;
  f.raycasts->show = true;
  f.viewMarker->show = true;
  f.DrawFrames();
  // The origin is at (12, 1.5, 20) facing -x, its right +z; the car's forward is +x, its right
  // -z. Defaults: reach 10, width 4, flank reach 3; set: flank offset 1, from mid 2.
  const Vec3 o{12, 1.5f, 20};
  ExpectLines(f.debug().lines(), {
                                     {o, {2, 1.5f, 16}, kCyan},
                                     {o, {2, 1.5f, 24}, kCyan},
                                     {o, {2, 1.5f, 20}, kGreen},
                                     // Left of the car is +z; the origins at the probe height.
                                     {{12, 1.5f, 21}, {12, 1.5f, 24}, kMagenta},
                                     {{8, 1.5f, 21}, {8, 1.5f, 24}, kMagenta},
                                     {{12, 1.5f, 19}, {12, 1.5f, 16}, kMagenta},
                                     {{8, 1.5f, 19}, {8, 1.5f, 16}, kMagenta},
                                 });
  ASSERT_EQ(f.debug().spheres().size(), 1u);
  const DebugSphere& s = f.debug().spheres()[0];
  EXPECT_TRUE(Near(s.centre, o));
  EXPECT_FLOAT_EQ(s.radius, 0.1f);
  EXPECT_EQ(s.color, kCyan);
}

TEST(ViewPointBehaviour, NeedsAnAIDriverOnItsParent) {
  OverlayCar f;
  Object& loose = f.engine.CreateObject("ViewPoint");
  loose.AddComponent<ViewPointBehaviour>().show = true;
  Object& onPlainCar =
      f.engine.activeScene().CreateObject("ViewPoint", &f.engine.CreateObject("Box"));
  onPlainCar.AddComponent<ViewPointBehaviour>().show = true;
  f.DrawFrames();
  EXPECT_TRUE(f.debug().spheres().empty());
}

// Each switch on its own: everything shown draws 2 way lines, 7 probes and the origin sphere.
struct SwitchCase {
  const char* name;
  void (*change)(OverlayCar&);
  std::size_t lines, spheres;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class OverlaySwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(OverlaySwitches, DrawOnlyWhatIsSwitchedOn) {
  const SwitchCase& c = GetParam();
  OverlayCar f;
  f.SetWaypoints({{5, 0, 0}, {5, 0, 5}, {0, 0, 5}});
  f.ShowAll();
  c.change(f);
  f.DrawFrames();
  EXPECT_EQ(f.debug().lines().size(), c.lines);
  EXPECT_EQ(f.debug().spheres().size(), c.spheres);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverlaySwitches,
    ::testing::Values(
        SwitchCase{"AllShown", [](OverlayCar&) {}, 9, 1},
        SwitchCase{"RecorderOff", [](OverlayCar& f) { f.engine.debugLines().enabled = false; }, 0,
                   0},
        SwitchCase{
            "NothingShown",
            [](OverlayCar& f) { f.wayLines->show = f.raycasts->show = f.viewMarker->show = false; },
            0, 0},
        SwitchCase{"WayLinesHidden", [](OverlayCar& f) { f.wayLines->show = false; }, 7, 1},
        SwitchCase{"RaycastsHidden", [](OverlayCar& f) { f.raycasts->show = false; }, 2, 1},
        SwitchCase{"ViewPointHidden", [](OverlayCar& f) { f.viewMarker->show = false; }, 9, 0},
        // The probes and their origin only while the driver uses them; the chain regardless.
        SwitchCase{"AvoidanceOff", [](OverlayCar& f) { f.ai->useObstacleAvoidance = false; }, 2, 0},
        SwitchCase{"NoProbeOrigin", [](OverlayCar& f) { f.ai->viewPoint = nullptr; }, 2, 1}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// ---- Fitting the probes to the body ------------------------------------------------------------

TEST(ShowControllerRaycasts, FitToBodyPlacesTheProbesJustOutsideTheBottomBox) {
  OverlayCar f;
  f.view->transform().SetLocalPosition({0.5f, 1, 2});
  Object& colliders = f.engine.activeScene().CreateObject("Colliders", f.car);
  Object& box = f.engine.activeScene().CreateObject("ColliderBottom", &colliders);
  box.transform().SetLocalPosition({-0.2f, 0.4f, 0.3f});
  box.transform().SetLocalScale({1.8f, 0.5f, 4.2f});

  // Running the game never fits anything.
  f.ShowAll();
  f.DrawFrames();
  EXPECT_FLOAT_EQ(f.ai->oASideOffset, 1);
  ExpectNear(f.view->transform().localPosition(), {0.5f, 1, 2});

  f.raycasts->FitToBody();
  EXPECT_NEAR(f.ai->oASideOffset, 0.2f + 0.9f + 0.1f, 1e-5f);
  ExpectNear(f.view->transform().localPosition(), {0, 1, 0.3f + 2.1f + 0.1f});
}

TEST(ShowControllerRaycasts, FitToBodyLeavesACarWithoutTheBoxAlone) {
  OverlayCar f;
  // The box must sit at exactly that path; one elsewhere is ignored.
  f.engine.activeScene().CreateObject("ColliderBottom", f.car).transform().SetLocalScale({3, 1, 5});
  f.raycasts->FitToBody();
  EXPECT_FLOAT_EQ(f.ai->oASideOffset, 1);
  ExpectNear(f.view->transform().localPosition(), {0, 1, 2});
}

TEST(ShowControllerRaycasts, ACopiedCarsOverlaysReadTheCopy) {
  OverlayCar f;
  Object& copy = f.engine.Instantiate(*f.car);
  auto* copyAi = copy.GetComponent<AIDriverController>();
  ASSERT_NE(copyAi, nullptr);
  EXPECT_EQ(copy.GetComponent<ShowWayLines>()->aiDriverController.get(), copyAi);
  EXPECT_EQ(copy.GetComponent<ShowControllerRaycasts>()->aiDriverController.get(), copyAi);
  EXPECT_EQ(copy.GetComponent<ShowControllerRaycasts>()->aIMotorMapping.get(),
            copy.GetComponent<AIMotorMapping>());
}

}  // namespace
}  // namespace gridline::testing
