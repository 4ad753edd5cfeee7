#include "content/track_scene_builder.hpp"

#include <algorithm>
#include <string>

#include "ai/ai_waypoint.hpp"
#include "ai/ai_waypoint_editor.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "ai/switch_oa_mode.hpp"
#include "content/mesh_shapes.hpp"
#include "content/race_canvas.hpp"
#include "garage/camera_control.hpp"
#include "garage/chase_view.hpp"
#include "garage/level_spawner.hpp"
#include "garage/reload_script.hpp"
#include "garage/sb.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_button.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/car_driver.hpp"
#include "race/minimap.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

constexpr Color kLight{0.95f, 0.95f, 0.95f, 1};
constexpr Color kDark{0.08f, 0.08f, 0.08f, 1};
constexpr Color kTrunk{0.4f, 0.27f, 0.15f, 1};
constexpr Color kLeaves{0.18f, 0.42f, 0.16f, 1};
constexpr Color kConeOrange{1, 0.45f, 0.05f, 1};
constexpr Color kTyres{0.12f, 0.12f, 0.12f, 1};
constexpr Color kStand{0.55f, 0.58f, 0.65f, 1};
constexpr Color kGantry{0.75f, 0.1f, 0.1f, 1};
constexpr Color kPaint{0.92f, 0.92f, 0.9f, 1};
constexpr Color kKerbRed{0.8f, 0.1f, 0.08f, 1};

// A static piece of level geometry: mesh collider and renderer on one object.
Object& Surface(Scene& scene, Object* parent, std::string name,
                const std::shared_ptr<const MeshData>& mesh, const PhysicsMaterial& material,
                Color color) {
  Object& o = scene.CreateObject(std::move(name), parent);
  o.AddComponent<MeshCollider>(mesh).SetMaterial(material);
  o.AddComponent<MeshRenderer>(mesh, color);
  return o;
}

// A unit shape scaled to `size`, standing at `local` in its parent; `solid` adds a box collider
// of the same bounds.
Object& Prop(Scene& scene, Object& parent, std::string name,
             const std::shared_ptr<const MeshData>& mesh, Vec3 local, Vec3 size, Color color,
             bool solid) {
  Object& o = scene.CreateObject(std::move(name), &parent);
  o.transform().SetLocalPosition(local);
  o.transform().SetLocalScale(size);
  o.AddComponent<MeshRenderer>(mesh, color);
  if (solid) o.AddComponent<BoxCollider>(Vec3::One(), Vec3{0, 0.5f, 0});
  return o;
}

Color BuildingColor(std::size_t i) {
  static constexpr Color kPalette[] = {{0.75f, 0.7f, 0.6f, 1},
                                       {0.6f, 0.35f, 0.3f, 1},
                                       {0.5f, 0.55f, 0.62f, 1},
                                       {0.85f, 0.8f, 0.72f, 1},
                                       {0.4f, 0.42f, 0.45f, 1}};
  return kPalette[i % (sizeof kPalette / sizeof kPalette[0])];
}

constexpr float kFloorDepth = 2;       // m from the ground plane down to the floor's top
constexpr float kFloorThickness = 20;  // m

void BuildTrackSurfaces(Scene& scene, const TrackAssets& a) {
  const TrackSpec& spec = a.track.spec;
  const TrackMeshes& m = a.meshes();
  Object& track = scene.CreateObject("Track");
  // What the cars drive on sits on its own layer, which the AI's obstacle probes look past.
  Surface(scene, &track, "Road", m.road, spec.road.material, spec.road.color)
      .SetLayer(kTrackSurfaceLayer);
  Surface(scene, &track, "Verges", m.verges, spec.verge.material, spec.verge.color)
      .SetLayer(kTrackSurfaceLayer);
  Surface(scene, &track, "WallLeft", m.leftWall, spec.walls.material, spec.walls.color)
      .SetLayer(kTrackWallLayer);
  Surface(scene, &track, "WallRight", m.rightWall, spec.walls.material, spec.walls.color)
      .SetLayer(kTrackWallLayer);

  Object& start = scene.CreateObject("StartLine", &track);
  start.AddComponent<MeshRenderer>(m.startLight, kLight).SetCastsShadows(false);
  Object& chequer = scene.CreateObject("Chequer", &start);
  chequer.AddComponent<MeshRenderer>(m.startDark, kDark).SetCastsShadows(false);

  // Paint over the road, drawn only: no collider, so the cars drive on the road alone.
  const auto paint = [&](Object& parent, std::string name,
                         const std::shared_ptr<const MeshData>& mesh, Color color) -> Object& {
    Object& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<MeshRenderer>(mesh, color).SetCastsShadows(false);
    return o;
  };
  Object& markings = paint(track, "Markings", m.markings.centreDashes, kPaint);
  paint(markings, "EdgeLines", m.markings.edgeLines, kPaint);
  Object& kerbs = paint(track, "Kerbs", m.markings.kerbRed, kKerbRed);
  paint(kerbs, "White", m.markings.kerbWhite, kLight);

  // The gantry over the start line: two posts beyond the walls and a beam above the gate.
  const TrackLayout& l = a.track.layout;
  const CentreSample s = l.centre.At(l.gateDistance);
  Object& gantry = scene.CreateObject("Gantry", &track);
  gantry.transform().SetPositionAndRotation(s.position, l.gate.rotation);
  const float postX = s.width * 0.5f + l.vergeWidth + l.wallThickness + 1.2f;
  const float beamY = spec.gate.height + 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    Prop(scene, gantry, side < 0 ? "PostLeft" : "PostRight", UnitBoxMesh(),
         {side * postX, l.groundHeight - s.position.y, 0},
         {0.8f, beamY + 1 - (l.groundHeight - s.position.y), 0.8f}, kGantry, true);
  }
  Prop(scene, gantry, "Beam", UnitBoxMesh(), {0, beamY, 0}, {2 * postX + 0.8f, 1, 0.8f}, kGantry,
       false);

  // The cars meet a flat plane; the land drawn over it rises with the road's hills.
  Object& ground = scene.CreateObject("Ground");
  ground.SetLayer(kTrackGroundLayer);
  ground.AddComponent<MeshCollider>(m.ground).SetMaterial(spec.verge.material);
  ground.AddComponent<MeshRenderer>(m.terrain, spec.ground.color).SetCastsShadows(false);
  // A thin plane lets a car that falls onto it from high up through (from an elevated road its
  // shell passes): a thick slab a little under it catches such a car until it is put back. It
  // is out of the casts' way, on the layer they skip and below where any wheel's ray reaches.
  const float margin = spec.ground.margin;
  Object& floor = scene.CreateObject("Floor", &ground);
  floor.SetLayer(kIgnoreRaycastLayer);
  floor.transform().SetLocalPosition({(l.boundsMin.x + l.boundsMax.x) / 2,
                                      l.groundHeight - kFloorDepth - kFloorThickness / 2,
                                      (l.boundsMin.z + l.boundsMax.z) / 2});
  floor
      .AddComponent<BoxCollider>(Vec3{l.boundsMax.x - l.boundsMin.x + 2 * margin, kFloorThickness,
                                      l.boundsMax.z - l.boundsMin.z + 2 * margin})
      .SetMaterial(spec.verge.material);
}

void BuildWaypoints(Scene& scene, const TrackAssets& a) {
  const TrackSpec& spec = a.track.spec;
  for (std::size_t l = 0; l < 2; ++l) {
    Object& container = scene.CreateObject(spec.waypoints.lines[l].name);
    const auto& line = a.track.layout.lines[l];
    for (std::size_t k = 0; k < line.size(); ++k) {
      Object& wp = scene.CreateObject(names::WaypointName(static_cast<int>(k + 1)), &container);
      wp.transform().SetPositionAndRotation(line[k].position, line[k].rotation);
      wp.AddComponent<AIWaypoint>().speed = line[k].speed;
    }
    // Both lines are smoothed whichever lines the cars follow: the centre line pairs their
    // waypoints index by index, so one smoothed line beside a hand-placed one would not match.
    Object& smoothing = scene.CreateObject(spec.waypoints.lines[l].name + " Smoothing");
    smoothing.AddComponent<AIWaypointEditor>().folderName = spec.waypoints.lines[l].name;
    smoothing.AddComponent<SplinePathWaypoints>();
  }
}

void BuildGrid(Scene& scene, const TrackLayout& layout) {
  Object& ranks = scene.CreateObject(names::kGridMarkers);
  for (const GridSlotPlacement& g : layout.grid) {
    Object& slot = scene.CreateObject(names::GridMarkerName(g.slot), &ranks);
    slot.transform().SetPositionAndRotation(g.position, g.rotation);
    SB& sb = slot.AddComponent<SB>();
    sb.rank = g.slot;
    sb.iwp = g.line;
  }
}

void BuildGate(Scene& scene, const TrackLayout& layout) {
  Object& gate = scene.CreateObject(names::kLapGate);
  gate.SetLayer(kIgnoreRaycastLayer);
  gate.transform().SetPositionAndRotation(layout.gate.position, layout.gate.rotation);
  gate.AddComponent<BoxCollider>(layout.gate.size).SetTrigger(true);
}

// A trigger across the road that starts or ends holding the line for the cars driven by the
// AI: the opponents and the player's car when it drives itself.
void HoldLineSwitch(Scene& scene, Object& parent, const std::string& name, const GatePlacement& box,
                    bool hold) {
  Object& zone = scene.CreateObject(name, &parent);
  zone.SetLayer(kIgnoreRaycastLayer);
  zone.transform().SetPositionAndRotation(box.position, box.rotation);
  zone.AddComponent<BoxCollider>(box.size).SetTrigger(true);
  for (const char* tag : {names::kDeviceTag, names::kPlayerTag}) {
    SwitchOAMode& to = zone.AddComponent<SwitchOAMode>();
    to.tagName = tag;
    to.switchOnlyStoppingTo = hold;
  }
}

void BuildHoldLineZones(Scene& scene, const TrackLayout& layout) {
  if (layout.holdLineZones.empty()) return;
  Object& root = scene.CreateObject(names::kHoldLineZones);
  for (std::size_t k = 0; k < layout.holdLineZones.size(); ++k) {
    const HoldLineZone& z = layout.holdLineZones[k];
    const std::string n = std::to_string(k + 1);
    HoldLineSwitch(scene, root, "HoldLineStart_" + n, z.start, true);
    HoldLineSwitch(scene, root, "HoldLineEnd_" + n, z.end, false);
  }
}

// Where the drawn land rises over a decoration's foot, its pictures stand on the land; its
// colliders stay on the plain, where the races have always found them (beyond the walls, out of
// the cars' reach).
void StandOnTheLand(Scene& scene, Object& item, float lift) {
  for (std::size_t i = 0; i < item.childCount(); ++i) {
    Object& part = item.child(i);
    MeshRenderer* shown = part.GetComponent<MeshRenderer>();
    const float scaleY = part.transform().localScale().y;
    if (!shown || scaleY <= 0) continue;
    Object& drawn = scene.CreateObject("Drawn", &part);
    drawn.transform().SetLocalPosition({0, lift / scaleY, 0});
    drawn.AddComponent<MeshRenderer>(shown->mesh(), shown->color())
        .SetCastsShadows(shown->castsShadows());
    shown->SetEnabled(false);
  }
}

void BuildDecorations(Scene& scene, const TrackLayout& layout, const TrackTerrain* land) {
  Object& root = scene.CreateObject("Decorations");
  std::size_t buildings = 0;
  for (const DecorationPlacement& d : layout.decorations) {
    Object& item = scene.CreateObject(DecorationKindName(d.kind), &root);
    item.transform().SetPositionAndRotation(d.position, Quat::Euler(0, d.yaw, 0));
    const Vec3 s = d.size;
    switch (d.kind) {
      case DecorationKind::Tree:
        Prop(scene, item, "Trunk", UnitBoxMesh(), {}, {s.x * 0.15f, s.y * 0.4f, s.z * 0.15f},
             kTrunk, true);
        Prop(scene, item, "Crown", UnitPyramidMesh(), {0, s.y * 0.3f, 0}, {s.x, s.y * 0.7f, s.z},
             kLeaves, false);
        break;
      case DecorationKind::Cone:
        Prop(scene, item, "Cone", UnitPyramidMesh(), {}, s, kConeOrange, false);
        break;
      case DecorationKind::Building:
        Prop(scene, item, "Block", UnitBoxMesh(), {}, s, BuildingColor(buildings++), true);
        Prop(scene, item, "Roof", UnitPyramidMesh(), {0, s.y, 0}, {s.x, 2, s.z},
             {0.45f, 0.2f, 0.15f, 1}, false);
        break;
      case DecorationKind::Tyres:
        Prop(scene, item, "Stack", UnitBoxMesh(), {}, s, kTyres, true);
        break;
      case DecorationKind::Stand:
        Prop(scene, item, "Seats", UnitBoxMesh(), {}, s, kStand, true);
        Prop(scene, item, "Roof", UnitBoxMesh(), {0, s.y + 1.5f, 0}, {s.x + 1, 0.3f, s.z + 1},
             kLight, false);
        break;
    }
    const float lift = land ? land->HeightAt(d.position.x, d.position.z) - d.position.y : 0;
    if (lift > 0.01f) StandOnTheLand(scene, item, lift);
  }
}

// Built off; a developer's run turns it on. The road spawn is the pole slot, the hill spawn the
// highest waypoint of the first line.
// The follow camera: it keeps its orientation, so it is built looking along its offset to the car.
void BuildFollowCamera(Scene& scene, const TrackLayout& layout) {
  Object& o = scene.CreateObject("Main Camera");
  o.AddComponent<Camera>();
  const CameraControl& follow = o.AddComponent<CameraControl>();
  const Vec3 offset{follow.dx, follow.dy, follow.dz};
  const Vec3 start = layout.grid.empty() ? Vec3{} : layout.grid[0].position;
  o.transform().SetPositionAndRotation(start + offset, Quat::LookRotation(Vec3{} - offset));
  o.AddComponent<ChaseView>();
}

// Every few metres of the centre line is plenty for a map a few hundred pixels wide.
void BuildMinimap(Scene& scene, const TrackLayout& layout) {
  Minimap& map = scene.CreateObject("Minimap").AddComponent<Minimap>();
  const std::size_t n = layout.centre.size();
  const std::size_t step = std::max<std::size_t>(1, n / 200);
  for (std::size_t i = 0; i < n; i += step)
    map.outline.push_back(layout.centre[i].position);
}

void BuildDeveloperOverlay(Scene& scene, const TrackLayout& layout) {
  Object& overlay = scene.CreateObject(names::kDeveloperOverlay);
  overlay.SetActive(false);
  overlay.AddComponent<ReloadScript>();
  LevelSpawner& spawner = overlay.AddComponent<LevelSpawner>();
  Object& road = scene.CreateObject("SpawnRoad", &overlay);
  if (!layout.grid.empty())
    road.transform().SetPositionAndRotation(layout.grid[0].position, layout.grid[0].rotation);
  Object& hill = scene.CreateObject("SpawnHill", &overlay);
  const auto& line = layout.lines[0];
  const auto top = std::max_element(line.begin(), line.end(), [](const auto& a, const auto& b) {
    return a.position.y < b.position.y;
  });
  if (top != line.end())
    hill.transform().SetPositionAndRotation(top->position + Vec3{0, 1, 0}, top->rotation);
  spawner.spawnPointRoad = ObjectRef(&road);
  spawner.spawnPointHill = ObjectRef(&hill);
}

}  // namespace

void BuildTrackScene(Scene& scene, const TrackAssets& assets) {
  const TrackLayout& layout = assets.track.layout;
  // A car rides the road and verges on its wheels; its shell touching them is only ever a
  // scrape, and testing for one every step cost a tenth of a race on the hilly tracks.
  scene.physics().IgnoreLayerCollision(kCarLayer, kTrackSurfaceLayer);
  BuildTrackSurfaces(scene, assets);
  BuildWaypoints(scene, assets);
  BuildGrid(scene, layout);
  BuildGate(scene, layout);
  BuildHoldLineZones(scene, layout);
  BuildRaceCanvas(scene);
  BuildDecorations(scene, layout, assets.meshes().land.get());
  BuildDeveloperOverlay(scene, layout);
  BuildFollowCamera(scene, layout);
  BuildMinimap(scene, layout);
  // Last, so the controller finds the grid, the board and the waypoints when it spawns the cars.
  // It is configured before it wakes: the captions of the in-race menu.
  Object& controller = scene.CreateObject("RaceController");
  controller.SetActive(false);
  CarDriver& driver = controller.AddComponent<CarDriver>();
  // The scene is still being built, nothing in it is active yet: look the captions up by name.
  Object* canvas = scene.FindByName(names::kCanvas, true);
  Object* menu = canvas ? canvas->FindChild(names::kMenu) : nullptr;
  const auto caption = [](Object* parent, std::string_view name) {
    Object* o = parent ? parent->FindChild(name) : nullptr;
    return ComponentRef<UIText>(o ? o->GetComponent<UIText>() : nullptr);
  };
  driver.tsound = caption(menu, names::kSoundSwitch);
  driver.tmusic = caption(menu, names::kMusicSwitch);
  driver.tshadow = caption(menu, names::kShadowSwitch);
  driver.tpaused = caption(canvas, names::kPauseButton);
  // The menu's buttons, for a click or a tap; the keyboard has P, S, M and H.
  const ComponentRef<CarDriver> race(&driver);
  const auto button = [&](Object* parent, std::string_view name, void (CarDriver::*press)()) {
    if (Object* o = parent ? parent->FindChild(name) : nullptr) {
      o->AddComponent<UIButton>([race, press] {
        if (CarDriver* d = race.get()) (d->*press)();
      });
    }
  };
  button(canvas, names::kPauseButton, &CarDriver::Pause);
  button(menu, names::kSoundSwitch, &CarDriver::Sound);
  button(menu, names::kMusicSwitch, &CarDriver::Music);
  button(menu, names::kShadowSwitch, &CarDriver::Shadow);
  button(menu, names::kExitButton, &CarDriver::Exit);
  controller.SetActive(true);
}

}  // namespace gridline
