#pragma once

#include "content/layers.hpp"
#include "content/track_assets.hpp"

namespace gridline {

class Scene;

// Fills a track scene with what the race expects by name:
//   /Track       road ("Road"), verges, walls, start line and gantry (static colliders)
//   /Ground      the ground plane (on kTrackGroundLayer; the road and verges on
//                kTrackSurfaceLayer, which the cars' shells pass through)
//   /Waypoints1, /Waypoints2   "WP_1".."WP_n", each with an AIWaypoint
//   /Ranks       "SB_1".."SB_8", each with an SB (iwp = its line)
//   /newlap      the lap gate: a trigger box across the road on layer 2
//   /Canvas      the race interface (see BuildRaceCanvas)
//   /Decorations trees, cones, buildings, tyre stacks and stands beside the track
void BuildTrackScene(Scene& scene, const TrackAssets& assets);

}  // namespace gridline
