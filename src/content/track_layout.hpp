#pragma once

#include <array>
#include <string>
#include <vector>

#include "content/centre_line.hpp"
#include "content/track_spec.hpp"
#include "platform/base/result.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

struct WaypointPlacement {
  Vec3 position;       // on the road's surface
  Quat rotation;       // forward axis towards the next waypoint of the line
  int speed = 100;     // negative: brake hint before a tight bend
  float distance = 0;  // m along the centre line
};

struct GridSlotPlacement {
  int slot = 0;   // n of "SB_<n>"
  int line = 1;   // waypoint line (iwp)
  Vec3 position;  // on the road's surface
  Quat rotation;  // facing the driving direction
};

struct GatePlacement {
  Vec3 position;  // centre of the trigger box
  Quat rotation;  // forward along the road
  Vec3 size;      // across, up, along (m)
};

// A stretch of the lap where the AI holds its line (brakes for the cars ahead, never steers
// round them): a trigger across the road at `from` starts it, another at `to` ends it.
struct HoldLineZone {
  float from = 0, to = 0;    // m along the centre line; `to` is below `from` past the start
  GatePlacement start, end;  // the two triggers
};

struct DecorationPlacement {
  DecorationKind kind = DecorationKind::Tree;
  Vec3 position;      // foot of the item, on the ground
  float yaw = 0;      // degrees
  Vec3 size;          // m, the item's box (its bounds)
  bool solid = true;  // has a static collider
};

// Everything a track's file implies: the centre line, both waypoint lines, the grid, the lap
// gate, the placed decorations and the extent of the ground. Pure data, shared by the scene
// builder and the map.
struct TrackLayout {
  CentreLine centre;
  float gateDistance = 0;  // m along the centre line: the start line
  std::array<std::vector<WaypointPlacement>, 2> lines;
  std::vector<GridSlotPlacement> grid;  // SB_1..SB_8 in order
  GatePlacement gate;
  std::vector<HoldLineZone> holdLineZones;  // in order along the lap
  std::vector<DecorationPlacement> decorations;
  int droppedDecorations = 0;          // items that would have stood on or too near the road
  float minHeight = 0, maxHeight = 0;  // road surface (m)
  float groundHeight = 0;              // the ground plane, just under the lowest road
  Vec3 boundsMin, boundsMax;           // of walls and decorations, ground margin excluded

  // Lateral distance from the centre to the inner face of the walls at sample i (m).
  float WallOffset(std::size_t i) const { return centre[i].width * 0.5f + vergeWidth; }
  float vergeWidth = 0;
  float wallThickness = 0;
  float wallHeight = 0;
};

// Derives the layout and checks the geometry: track length, bends the walls can follow,
// grades, the road keeping clear of itself, waypoint spacing, grid, hold-line zones and
// decorations on the lap.
// Errors name spec.source and the field to change.
Result<TrackLayout> BuildTrackLayout(const TrackSpec& spec);

}  // namespace gridline
