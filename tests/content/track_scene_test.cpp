// Every track scene, built as the game builds it: the named objects the race finds, the lap
// gate, the interface, and walls that hold.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_waypoint.hpp"
#include "ai/switch_oa_mode.hpp"
#include "content/game_scenes.hpp"
#include "content/shipped_content.hpp"
#include "content/track_markings.hpp"
#include "content/track_scene_builder.hpp"
#include "content/track_scene_check.hpp"
#include "garage/sb.hpp"
#include "platform/engine/engine.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/time/time.hpp"
#include "race/scene_names.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

// Counts the lap gate's entries on a car.
class GateLog : public Behaviour<GateLog> {
 public:
  // Goes by the other object's name, so triggers with other names leave the count alone.
  void OnTriggerEnter(Collider& other) override {
    if (other.object().name() == "newlap") ++gates;
  }
  int gates = 0;
};

// Every test gets its own engine and loads the scene for its track number, so objects may be
// thrown about or destroyed without touching other tests. The same shipped content is handed to
// the scenes and read by layout(), which lets tests compare scene objects with the layout
// directly.
class TrackScene : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    log.StartCapture(false);
    ASSERT_TRUE(ShippedContent());
    RegisterGameScenes(engine, ShippedContent());
    ASSERT_TRUE(engine.LoadSceneNow(names::TrackSceneName(GetParam())));
  }
  Scene& scene() { return engine.activeScene(); }
  const Track& track() const { return ShippedContent()->tracks[GetParam()]->track; }
  const TrackLayout& layout() const { return track().layout; }
  // Looks at root objects only. A miss records a failure but still has to return a reference, so
  // the test goes on with the first root, and later failures may only be a consequence.
  Object& Root(const std::string& name) {
    for (std::size_t i = 0; i < scene().rootCount(); ++i) {
      if (scene().root(i).name() == name) return scene().root(i);
    }
    ADD_FAILURE() << "no root " << name;
    return scene().root(0);
  }
  void Seconds(float s) {
    // Adding a half rounds to the nearest step: a quotient of 74.99 from float division still runs
    // 75 frames.
    for (int i = 0; i < static_cast<int>(s / kFixedStep + 0.5f); ++i)
      engine.Frame(kFixedStep);
  }
  // A straight stretch of road away from the start: the middle of the longest run of samples
  // whose bends are wider than 150 m.
  std::size_t StraightSample() const {
    const CentreLine& c = layout().centre;
    std::size_t best = 0, bestRun = 0, run = 0;
    // Two rounds, so a run across the lap's start is counted in one piece. With 100 samples and a
    // run from 90 to 109, best ends as 9 and bestRun as 20.
    for (std::size_t i = 0; i < 2 * c.size(); ++i) {
      run = c.RadiusAt(i % c.size()) > 150 ? run + 1 : 0;
      if (run > bestRun) {
        bestRun = run;
        best = i % c.size();
      }
    }
    // Steps back half a run from its last sample: (9 + 100 - 10) % 100 = 99. The size is added
    // first because the indices are unsigned and would wrap below zero.
    return (best + c.size() - bestRun / 2) % c.size();
  }
  // Throws `body` from a quarter of the road's width towards the wall on `side` at 20 m/s and
  // says where it ends after two seconds: metres from the centre towards that wall.
  float ThrowAtWall(Object& body, float side) {
    const CentreSample& s = layout().centre[StraightSample()];
    body.transform().SetPosition(s.position + s.right * (side * s.width / 4) + Vec3{0, 0.6f, 0});
    // The body must already have a RigidBody. On a 12 m road with 2 m verges it starts 3 m out, so
    // 20 m/s covers the 5 m to the wall in about a quarter of a second.
    body.GetComponent<RigidBody>()->SetVelocity(s.right * (side * 20));
    Seconds(2);
    const Vec3 p = body.transform().position();
    EXPECT_GT(p.y, s.position.y - 0.5f) << "fell through the road";
    // Multiplying by side makes the result positive towards the chosen wall, whichever side that
    // is.
    return Dot(p - s.position, s.right) * side;
  }

  // Declared before the engine, which is constructed with it: members are destroyed in reverse
  // order, so the log outlives the engine.
  Log log;
  Engine engine{log, 7};
};

TEST_P(TrackScene, PassesTheSceneCheck) {
  // The check returns its finding as text, and an empty string when it has none, so a failure
  // prints the reason.
  EXPECT_EQ(CheckTrackScene(scene(), track().spec.source), "");
}

TEST_P(TrackScene, WaypointContainersHoldEqualGapFreeChains) {
  Object& w1 = Root("Waypoints1");
  Object& w2 = Root("Waypoints2");
  // Without this an empty pair of containers would pass, since the loops below would have nothing
  // to check.
  ASSERT_GT(w1.childCount(), 0u);
  EXPECT_EQ(w1.childCount(), w2.childCount());
  for (Object* container : {&w1, &w2}) {
    for (std::size_t k = 1; k <= container->childCount(); ++k) {
      Object* wp = scene().Find("/" + container->name() + "/WP_" + std::to_string(k));
      ASSERT_NE(wp, nullptr) << container->name() << "/WP_" << k;
      EXPECT_NE(wp->GetComponent<AIWaypoint>(), nullptr);
    }
    EXPECT_EQ(scene().Find("/" + container->name() + "/WP_" +
                           std::to_string(container->childCount() + 1)),
              nullptr);
  }
}

TEST_P(TrackScene, EightGridMarkersOnTheirLines) {
  for (int k = 1; k <= 8; ++k) {
    Object* slot = scene().Find("/Ranks/SB_" + std::to_string(k));
    ASSERT_NE(slot, nullptr) << "SB_" << k;
    SB* sb = slot->GetComponent<SB>();
    ASSERT_NE(sb, nullptr);
    EXPECT_TRUE(sb->iwp == 1 || sb->iwp == 2);
    EXPECT_EQ(sb->rank, k);
    // On the road, beside the first waypoint of its own line's side.
    const GridSlotPlacement& g = layout().grid[k - 1];
    EXPECT_EQ(sb->iwp, g.line);
    EXPECT_LT(Distance(slot->transform().position(), g.position), 1e-3f);
    // The cast starts 2 m above the marker and reaches 1 m below it; a hit on anything but the
    // road would mean the slot is covered or off the road.
    RaycastHit hit;
    ASSERT_TRUE(scene().physics().Raycast(slot->transform().position() + Vec3{0, 2, 0}, {0, -1, 0},
                                          3, hit));
    EXPECT_EQ(hit.collider->object().name(), "Road");
  }
}

TEST_P(TrackScene, LapGateIsATriggerAcrossTheRoadThatCastsSkip) {
  Object* gate = scene().Find("/newlap");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->layer(), kIgnoreRaycastLayer);
  BoxCollider* box = gate->GetComponent<BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger());
  EXPECT_GT(box->size().x, layout().centre.At(layout().gateDistance).width);
  // A cast along the road through the gate, triggers included, passes it by.
  RaycastHit hit;
  // Starts 5 m before the gate and runs 10 m, so it would have to meet the box if its layer did
  // not hide it.
  const Vec3 before = gate->transform().position() - gate->transform().forward() * 5;
  EXPECT_FALSE(
      scene().physics().Raycast(before, gate->transform().forward(), 10, hit, kAllLayers, true));
}

// Every shipped track holds the AI's line through its tight bends: a pair of triggers a zone,
// on the layer casts skip, acting on the opponents and on the player's car driving itself.
TEST_P(TrackScene, HoldLineZonesAreTriggerPairsForTheAIsCars) {
  ASSERT_FALSE(layout().holdLineZones.empty());
  Object& root = Root(names::kHoldLineZones);
  ASSERT_EQ(root.childCount(), 2 * layout().holdLineZones.size());
  for (std::size_t k = 1; k <= layout().holdLineZones.size(); ++k) {
    for (const auto& [name, hold] : {std::pair{"HoldLineStart_", true}, {"HoldLineEnd_", false}}) {
      Object* zone =
          scene().Find("/" + std::string(names::kHoldLineZones) + "/" + name + std::to_string(k));
      ASSERT_NE(zone, nullptr) << name << k;
      EXPECT_EQ(zone->layer(), kIgnoreRaycastLayer);
      ASSERT_NE(zone->GetComponent<BoxCollider>(), nullptr);
      EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger());
      std::vector<std::string> tags;
      for (const SwitchOAMode* sw : zone->GetComponents<SwitchOAMode>()) {
        tags.push_back(sw->tagName);
        // The setting is an optional: it must hold a value, true at the start and false at the
        // end, so an unset one fails.
        EXPECT_EQ(sw->switchOnlyStoppingTo, std::optional<bool>(hold));
      }
      // Exactly one switch per tag, in either order; a second switch with the same tag fails as
      // well.
      EXPECT_THAT(tags, ::testing::UnorderedElementsAre(names::kDeviceTag, names::kPlayerTag));
    }
  }
}

TEST_P(TrackScene, ACarDrivenAcrossTheLineEntersTheGateOnce) {
  // Six metres before the line at 12 m/s, the car reaches it in about half a second and is well
  // past when the 1.5 s are over.
  const CentreSample s = layout().centre.At(layout().gateDistance - 6);
  Object& car = engine.CreateObject("Car");
  car.transform().SetPositionAndRotation(s.position + Vec3{0, 0.8f, 0},
                                         Quat::LookRotation(s.forward));
  car.AddComponent<RigidBody>(1200).SetVelocity(s.forward * 12);
  car.AddComponent<BoxCollider>(Vec3{1.8f, 1.2f, 4.2f});
  // Hides the fixture's own log within this test.
  GateLog& log = car.AddComponent<GateLog>();
  Seconds(1.5f);
  EXPECT_EQ(log.gates, 1);
}

TEST_P(TrackScene, CanvasHoldsTheRaceTexts) {
  Object* board = scene().Find("/Canvas/Board");
  ASSERT_NE(board, nullptr);
  // The local list hides the names namespace used elsewhere in this file. The loop adds Time1,
  // Time1a, Time1b, Bonus1 and so on, making 3 + 8 * 4 = 35 texts.
  std::vector<std::string> names = {"Best", "Starter", "Intro"};
  for (int k = 1; k <= 8; ++k) {
    const std::string n = std::to_string(k);
    for (const char* suffix : {"", "a", "b"})
      names.push_back("Time" + n + suffix);
    names.push_back("Bonus" + n);
  }
  for (const std::string& name : names) {
    Object* o = board->FindDescendant(name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<UIText>(), nullptr) << name;
  }
  for (const char* name : {"Time", "Rank", "Lap", "Pause"}) {
    Object* o = scene().Find(std::string("/Canvas/") + name);
    ASSERT_NE(o, nullptr) << name;
    EXPECT_NE(o->GetComponent<UIText>(), nullptr) << name;
  }
  Object* wrong = Root("Canvas").FindDescendant("Wrong");
  ASSERT_NE(wrong, nullptr);
  // Wrong starts hidden; the search above still has to find it, so FindDescendant must include
  // inactive objects.
  EXPECT_FALSE(wrong->activeSelf());
  EXPECT_NE(wrong->GetComponent<UIText>(), nullptr);
  EXPECT_FALSE(board->FindDescendant("Intro")->activeSelf());
}

TEST_P(TrackScene, RoadIsAStaticMeshWithTheTracksGrip) {
  Object* road = scene().Find("/Track/Road");
  ASSERT_NE(road, nullptr);
  MeshCollider* mesh = road->GetComponent<MeshCollider>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->material().staticFriction, track().spec.road.material.staticFriction);
  // No rigid body attached means the road is not moved by what hits it.
  EXPECT_EQ(mesh->attachedRigidbody(), nullptr);
  EXPECT_NE(scene().Find("/Ground"), nullptr);
  EXPECT_GT(Root("Decorations").childCount(), 0u);
}

// The paint on the road: drawn only, facing up, a few centimetres over the road and inside its
// edges. Every triangle's middle and corners must stand over the road itself. The verges, which
// meet the road along its edges, are hidden from the casts, so a corner on the edge finds the
// road, and one beyond it finds nothing near.
TEST_P(TrackScene, MarkingsAndKerbsLieOnTheRoadAndAreNotSolid) {
  Object* verges = scene().Find("/Track/Verges");
  ASSERT_NE(verges, nullptr);
  verges->SetLayer(kIgnoreRaycastLayer);
  scene().physics().SyncTransforms();
  for (const char* path :
       {"/Track/Markings", "/Track/Markings/EdgeLines", "/Track/Kerbs", "/Track/Kerbs/White"}) {
    SCOPED_TRACE(path);
    Object* o = scene().Find(path);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Collider>(), nullptr);
    const MeshRenderer* r = o->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->mesh());
    const MeshData& m = *r->mesh();
    ASSERT_GT(m.triangleCount(), 10u) << "kerbs through the bends, lines along the straights";
    // Counts every bad point, while only the first three are printed, so a misplaced strip does
    // not flood the output.
    int off = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                 c = m.vertices[m.indices[t + 2]];
      EXPECT_GT(Normalized(Cross(b - a, c - a)).y, 0.9f) << "faces up";
      const Vec3 mid = (a + b + c) / 3;
      // A corner is tried 2 mm in from the road's edge, where a cast along the edge can slip by.
      const auto in = [&](Vec3 v) { return v + Normalized(mid - v) * 0.002f; };
      for (const Vec3 p : {mid, in(a), in(b), in(c)}) {
        RaycastHit hit;
        const bool over = scene().physics().Raycast(p + Vec3{0, 0.5f, 0}, {0, -1, 0}, 1, hit,
                                                    LayerBit(kTrackSurfaceLayer));
        // The cast starts 0.5 m over the paint, so the road must be hit at 0.5 m plus the paint's
        // lift, give or take 2 mm.
        const bool onRoad = over && hit.collider->object().name() == "Road" &&
                            std::abs(hit.distance - 0.5f - kMarkingLift) < 0.002f;
        if (!onRoad && ++off <= 3) {
          ADD_FAILURE() << "not over the road at " << p.x << ", " << p.y << ", " << p.z
                        << (over ? " (hit " + hit.collider->object().name() + " " +
                                       std::to_string(hit.distance) + " m down)"
                                 : " (nothing under it)");
        }
      }
    }
    EXPECT_EQ(off, 0);
  }
}

TEST_P(TrackScene, WallsStopABallThrownAtThem) {
  for (float side : {-1.0f, 1.0f}) {
    Object& ball = engine.CreateObject("Ball");
    ball.AddComponent<RigidBody>(5);
    ball.AddComponent<SphereCollider>(0.5f);
    const float reach = ThrowAtWall(ball, side);
    const CentreSample& s = layout().centre[StraightSample()];
    // On a 12 m road with 2 m verges the wall's inner face is 8 m out; a centre beyond it has gone
    // into the wall or through it.
    EXPECT_LT(reach, s.width / 2 + layout().vergeWidth) << "side " << side;
    // Removed so that the second throw has the track to itself.
    engine.Destroy(ball);
  }
}

TEST_P(TrackScene, WallsStopABoxThrownAtThem) {
  Object& box = engine.CreateObject("Crate");
  box.AddComponent<RigidBody>(800);
  box.AddComponent<BoxCollider>(Vec3{1.8f, 1.0f, 1.8f});
  const float reach = ThrowAtWall(box, 1);
  const CentreSample& s = layout().centre[StraightSample()];
  EXPECT_LT(reach, s.width / 2 + layout().vergeWidth);
}

TEST_P(TrackScene, TheCheckFindsAGapInAChain) {
  Object* wp = scene().Find("/Waypoints2/WP_5");
  ASSERT_NE(wp, nullptr);
  // Taken from the middle, so higher numbers remain and the loss is a gap, not a shorter chain. No
  // frame runs before the check, which must see the change at once.
  engine.Destroy(*wp);
  EXPECT_EQ(CheckTrackScene(scene(), "content/tracks/track.json"),
            "content/tracks/track.json: waypoints: Waypoints2 chain has a gap: WP_5 is missing "
            "but WP_" +
                std::to_string(layout().lines[1].size()) + " exists");
}

INSTANTIATE_TEST_SUITE_P(Tracks, TrackScene, ::testing::Range(0, kTrackCount));

TEST(TrackSceneCheck, NamesWhatIsMissing) {
  Log log;
  log.StartCapture(false);
  Engine engine(log);
  engine.RegisterScene("Empty", [](Scene& s) {
    Object& w1 = s.CreateObject("Waypoints1");
    s.CreateObject("WP_1", &w1).AddComponent<AIWaypoint>();
    s.CreateObject("WP_2", &w1).AddComponent<AIWaypoint>();
    Object& w2 = s.CreateObject("Waypoints2");
    s.CreateObject("WP_1", &w2).AddComponent<AIWaypoint>();
  });
  ASSERT_TRUE(engine.LoadSceneNow("Empty"));
  // The scene has no road, gate or grid either, yet the expected text is one message: the check
  // reports the unequal waypoint counts and nothing more.
  EXPECT_EQ(CheckTrackScene(engine.activeScene(), "t.json"),
            "t.json: waypoints: Waypoints1 has 2 waypoints, Waypoints2 has 1");
}

}  // namespace
}  // namespace gridline
