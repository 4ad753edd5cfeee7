#pragma once

#include <string_view>
#include <vector>

#include "platform/math/vec3.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class Engine;

// What a tracker follows: its own chain of waypoint objects and the two fixed driving lines
// with their centre line. Index i of `waypoints` and of `wp0` is waypoint number i + 1.
// Both trackers (AIDriverController, DriverController) hold one and build it here, so the two
// can never disagree about the track.
struct WaypointLists {
  std::vector<ObjectRef> waypoints;  // live objects; read their positions when needed
  std::vector<Vec3> wp1;             // "Waypoints1" positions, captured at build time
  std::vector<Vec3> wp2;             // "Waypoints2" positions, captured at build time
  std::vector<Vec3> wp0;             // midpoints of wp1 and wp2: the centre line

  // Rebuilds all four lists from the chain "/<folder>/<preName>1", 2, ... up to the first
  // missing number, turning each waypoint to face the next (the last faces the first when the
  // chain has at least three). A number missing from either fixed container logs
  // "Waypoints NOT EQUAL!!" and leaves wp0 shorter than waypoints.
  void FillWaypointList(const Engine& engine, std::string_view folder, std::string_view preName);
};

}  // namespace gridline
