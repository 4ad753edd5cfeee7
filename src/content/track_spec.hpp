#pragma once

#include <string>
#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/math/vec3.hpp"
#include "platform/physics/physics_material.hpp"

namespace gridline {

// A track as its file describes it. The file is the design: control points and parameters.
// Everything else (road, walls, waypoints, grid, gate) is derived by BuildTrackLayout.
// Units: metres; the track is driven in the order of its control points.

struct TrackControlPoint {
  Vec3 position;    // m; y is the height of the road
  float width = 0;  // m, road width at this point (the road's width unless given)
};

struct TrackSurface {
  float width = 12;  // m; the road's width (control points may override it)
  PhysicsMaterial material;
  Color color;
};

struct TrackVerge {
  float width = 2;  // m, flat strip between the road's edge and the wall, each side
  PhysicsMaterial material;
  Color color;
};

struct TrackWalls {
  float height = 1.2f;     // m above the verge
  float thickness = 0.8f;  // m
  PhysicsMaterial material;
  Color color;
};

struct TrackGate {
  float offset = 0;  // m along the centre line after control point 0: the start line
  float depth = 2;   // m, along the road
  float height = 6;  // m above the road
};

// One driving line: a chain "WP_1".."WP_n" at a fraction of the road's width beside the
// centre line (negative: left of the driving direction).
struct TrackWaypointLine {
  std::string name;  // "Waypoints1" or "Waypoints2"
  int count = 0;     // waypoints in the chain
  float offset = 0;  // fraction of the width, -0.45..0.45
};

struct TrackWaypoints {
  std::vector<TrackWaypointLine> lines;  // exactly two, Waypoints1 then Waypoints2
  float brakeRadius = 30;     // m; bends tighter than this get a braking hint before them (0: none)
  float brakeLookAhead = 30;  // m ahead of a waypoint that count as "before the bend"
  float brakeStrength = 1;    // scales the hints: 1 asks for 2 to 5 physics steps of braking
  // In bends tighter than this the AI holds its line, from holdLineLookAhead before them to
  // their end: it brakes for a car ahead instead of steering round it, since steering round
  // a car in a bend steers away from the bend, into the outer wall.
  float holdLineRadius = 0;      // m (0: nowhere)
  float holdLineLookAhead = 30;  // m
};

// A track's grid: the shipped tracks have 8 slots, the most a room races; a track may have more
// for bigger offline grids.
inline constexpr int kMinGridSlots = 8;
inline constexpr int kMaxGridSlots = 64;
// How far behind the start line a slot may be; the layout also keeps it within a quarter lap.
inline constexpr float kMaxGridBack = 400;

// One grid slot "/Ranks/SB_<slot>".
struct TrackGridSlot {
  int slot = 0;    // 1..kMaxGridSlots
  int line = 1;    // 1 or 2: the waypoint line the slot sits on and its car follows
  float back = 0;  // m behind the start line, along the centre line
};

enum class DecorationKind { Tree, Cone, Building, Tyres, Stand };

// A row of decorations beside the track, outside the walls.
struct TrackDecorationRow {
  DecorationKind kind = DecorationKind::Tree;
  bool left = true;    // side of the driving direction
  float from = 0;      // m along the centre line after control point 0
  float to = 0;        // m; a row may wrap past the end of the lap
  float every = 20;    // m between items
  float distance = 4;  // m from the wall's outer face to the item's near side
};

struct TrackGround {
  float margin = 60;  // m of ground around the track's outline
  Color color;
};

struct TrackSpec {
  std::string source;       // file name, for messages
  int number = 0;           // n of the scene "FTRACKS/Track<n>"
  std::string name;         // display name
  int music = 0;            // music clip played during the race
  float segmentLength = 2;  // m between the road's cross-sections
  std::vector<TrackControlPoint> controlPoints;
  TrackSurface road;
  TrackVerge verge;
  TrackWalls walls;
  TrackGate gate;
  TrackWaypoints waypoints;
  std::vector<TrackGridSlot> grid;
  std::vector<TrackDecorationRow> decorations;
  TrackGround ground;
};

const char* DecorationKindName(DecorationKind kind);

}  // namespace gridline
