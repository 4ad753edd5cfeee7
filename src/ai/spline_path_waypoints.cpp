/*
 * Replaces a container's hand-placed waypoints with a denser set along a smooth curve, under the
 * same numbered names. SmoothPending finds the components still to run, and Smooth takes each
 * through Init once. Init reads the names, claims the folder, collects the originals, computes the
 * curve, creates the new waypoints and finally renames the originals. That order matters because
 * the steps find waypoints by name.
 */
#include "ai/spline_path_waypoints.hpp"

#include <algorithm>

#include "ai/ai_waypoint.hpp"
#include "ai/ai_waypoint_editor.hpp"
#include "ai/spline_calculation.hpp"
#include "ai/waypoint_path.hpp"
#include "platform/engine/engine.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline {

void SplinePathWaypoints::RemapRefs(const RefRemap& remap) {
  SplinePath::RemapRefs(remap);
  remap(parent);
}

void SplinePathWaypoints::Smooth() {
  // The single run is used up even when `active` is false, so setting `active` later and calling
  // again does nothing.
  if (!smoothed_.First()) return;
  if (active) Init();
  if (show && active) SetRenderer(true);
}

void SplinePathWaypoints::SmoothPending(const Scene& scene) {
  // Collected first: smoothing adds objects to the scene being walked.
  std::vector<ComponentRef<SplinePathWaypoints>> pending;
  scene.ForEachObject(
      [&](Object& o) {
        for (SplinePathWaypoints* s : o.GetComponents<SplinePathWaypoints>()) {
          if (s->isActiveAndEnabled() && !s->smoothed_.done()) pending.emplace_back(s);
        }
      },
      false);
  // Each handle is tested again, since smoothing an earlier entry ran in between.
  for (const auto& s : pending) {
    if (s && s->isActiveAndEnabled()) s->Smooth();
  }
}

void SplinePathWaypoints::GetWaypointNames() {
  const AIWaypointEditor* editor = object().GetComponent<AIWaypointEditor>();
  // Without an editor component the prefix and folder keep the values they already had.
  if (!editor) return;
  m_waypointPreName = editor->preName + "_";
  m_waypointFolder = editor->folderName;
  engine().log().Info("Spline " + m_waypointPreName + "  " + m_waypointFolder);
}

bool SplinePathWaypoints::ClaimFolder(Object* container) {
  // A container that is gone took its race with it.
  if (!folder1Container) folder1.clear();
  if (!folder2Container) folder2.clear();
  Log& log = engine().log();
  // Two slots hold the claimed folders. With both empty, folder A takes the first and B the
  // second; another A, or a third folder C, is refused. The test against folder2 stops B from
  // being claimed twice when only the first slot has been freed.
  if (folder1.empty() && (folder2.empty() || folder2 != m_waypointFolder)) {
    log.Info("folder1:" + folder1);
    folder1 = m_waypointFolder;
    folder1Container = container;
    return true;
  }
  if (folder2.empty() && m_waypointFolder != folder1) {
    log.Info("folder2:" + folder2);
    folder2 = m_waypointFolder;
    folder2Container = container;
    return true;
  }
  log.Info("spline not done");
  return false;
}

void SplinePathWaypoints::Init() {
  GetWaypointNames();
  engine().log().Info("m_waypointFolder:" + m_waypointFolder);
  Object* container = engine().activeScene().FindByName(m_waypointFolder);
  // A refused claim must stop here: going on would smooth waypoints that have already been
  // smoothed.
  if (!ClaimFolder(container)) return;
  FillPath();
  sequence = SplineCalculation::NewCatmullRom(path, steps, loop);
  parent = container;
  CreateNewWaypoints();
  // Must come last, as CreateNewWaypoints still looks up waypoint 1 by its original name.
  // Afterwards the plain numbered names belong to the new waypoints alone.
  RenamePathObjects();
}

void SplinePathWaypoints::FillPath() {
  path.clear();
  // Numbering starts at 1 and ends at the first gap: with waypoints 1, 2 and 4, only two are
  // collected.
  for (int i = 1;; ++i) {
    Object* waypoint = engine().Find(WaypointPath(m_waypointFolder, m_waypointPreName, i));
    if (!waypoint) return;
    path.emplace_back(waypoint);
  }
}

void SplinePathWaypoints::CreateNewWaypoints() {
  const Object* original = engine().Find(WaypointPath(m_waypointFolder, m_waypointPreName, 1));
  Object* container = parent.get();
  if (!original || !container) return;
  const int count = static_cast<int>(sequence.size());
  // A closed curve ends where it began; that point already has its waypoint.
  const int made = loop ? count - 1 : count;
  // Four originals in a loop with 5 steps give 25 curve points and 24 waypoints. An empty curve
  // makes none, as the bound is then 0 or -1.
  for (int n = 1; n <= made; ++n) {
    Object& copy = engine().Instantiate(*original, container);
    // Curve points are world positions, so the world setter is used whatever the container's own
    // transform is.
    copy.transform().SetPosition(sequence[static_cast<std::size_t>(n - 1)]);
    copy.SetName(m_waypointPreName + std::to_string(n));
    CopyParameters(copy, n);
  }
}

void SplinePathWaypoints::CopyParameters(Object& waypoint, int newIndex) {
  // The hand-placed waypoint at or before the new one along the curve: index
  // ceil(n / (steps + 1)) - 1.
  const int perSegment = std::max(steps, 0) + 1;
  // With 5 steps, new waypoints 1 to 6 take their settings from original 1 and 7 to 12 from
  // original 2; number 7 lies exactly on original 2.
  const int index = (newIndex - 1) / perSegment;
  if (newIndex < 1 || index >= static_cast<int>(path.size())) return;
  const Object* source = path[static_cast<std::size_t>(index)].get();
  if (!source) return;
  const AIWaypoint* from = source->GetComponent<AIWaypoint>();
  AIWaypoint* to = waypoint.GetComponent<AIWaypoint>();
  if (from && to) {
    to->speed = from->speed;
    to->useTrigger = from->useTrigger;
    // The copy was made from waypoint 1, whose flag may differ from this source's, so the trigger
    // box is set up once the right flag is in place.
    if (to->useTrigger) to->SetUseTriggerProperties();
  }
  waypoint.transform().SetLocalScale(source->transform().localScale());
  waypoint.SetTag(source->tag());
}

// Changes names only; the originals stay in the scene, and `path` still refers to them.
void SplinePathWaypoints::RenamePathObjects() {
  for (const ObjectRef& ref : path) {
    if (Object* o = ref.get()) o->SetName(o->name() + "_original");
  }
}

void SplinePathWaypoints::SetRenderer(bool visible) {
  path.clear();
  for (int i = 1;; ++i) {
    Object* waypoint = engine().Find(WaypointPath(m_waypointFolder, m_waypointPreName, i));
    if (!waypoint) return;
    // Undoes the hiding done when a waypoint wakes; after a completed Init these names lead to the
    // new waypoints, so the originals are not shown.
    if (MeshRenderer* r = waypoint->GetComponent<MeshRenderer>()) r->SetEnabled(visible);
  }
}

}  // namespace gridline
