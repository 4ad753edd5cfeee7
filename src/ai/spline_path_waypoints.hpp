#pragma once

#include <memory>
#include <string>

#include "ai/run_once_flag.hpp"
#include "ai/spline_path.hpp"
#include "platform/scene/object_ref.hpp"
#include "race/scene_names.hpp"

namespace gridline {

class Scene;

// Replaces a container's hand-placed waypoints by a denser chain along their Catmull-Rom
// curve when the car carrying it starts, so the cars follow a smooth line. Each container is
// smoothed once per race, by the first car that gets to it; at most two containers (the
// track's two driving lines) are smoothed in one race.
//
// After smoothing, the generated waypoints are named prefix + 1 ... and the hand-placed ones
// carry an "_original" suffix; hand-placed number k sits at generated index (k - 1)(steps + 1).
class SplinePathWaypoints : public SplinePath {
 public:
  SplinePathWaypoints() = default;
  SplinePathWaypoints(const SplinePathWaypoints&) = default;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<SplinePathWaypoints>(*this);
  }
  unsigned callbacks() const override { return CallbacksOf<SplinePathWaypoints>(); }

  bool active = true;  // smooth when the car starts
  bool show = false;   // make the generated waypoints visible
  // Both replaced from the car's AIWaypointEditor, when it has one.
  std::string m_waypointPreName = names::kWaypointPreName;
  std::string m_waypointFolder = names::kWaypointLine1;
  ObjectRef parent;  // the container, parent of the generated waypoints

  // The containers smoothed in the current race. Shared by every car: smoothing a container
  // twice would smooth the already generated chain again. A slot is held by a live container
  // only; once that container's scene has ended the slot is free for the next race.
  static inline std::string folder1;
  static inline std::string folder2;
  static inline ObjectRef folder1Container;
  static inline ObjectRef folder2Container;

  // Unlike a plain path, nothing is computed before the car starts.
  void Awake() override {}
  void Start() override { Smooth(); }
  void RemapRefs(const RefRemap& remap) override;

  // This car's start-up smoothing; runs once, whoever asks first.
  void Smooth();
  // Runs every enabled smoothing of `scene` that has not run yet. A tracker calls this before
  // it builds its lists, so no car reads a chain that is still about to be replaced, whatever
  // order the cars and their components start in.
  static void SmoothPending(const Scene& scene);

  void Init();
  void GetWaypointNames();
  void FillPath();
  void CreateNewWaypoints();
  void RenamePathObjects();
  void CopyParameters(Object& waypoint, int newIndex);
  // Shows or hides the renderers of the container's current chain.
  void SetRenderer(bool visible);

 private:
  // Takes a free slot for m_waypointFolder; false when it was smoothed already or both slots
  // are held by other containers.
  bool ClaimFolder(Object* container);

  RunOnceFlag smoothed_;
};

}  // namespace gridline
