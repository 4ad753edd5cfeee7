#pragma once

#include <span>

namespace gridline {

// Where a car is in the race, from its waypoint tracker and its lap counter.
struct CarProgress {
  int nLap;           // the lap counter's lap number
  int prevWaypoint;   // last waypoint passed this lap, 0 at each lap completion
  int waypointCount;  // waypoints in the chain the car follows
  float sqrDistance;  // nearest of its current, next and next-but-one waypoints, squared
};

// The nearest of a tracker's three look-ahead distances (squared).
float NearestSqrDistance(float current, float next, float nextButOne);

// True when `other` is ahead of `player`: a later lap, or the same lap further along its chain,
// or level and strictly nearer its next waypoints. Laps weigh a whole chain, not a fixed number
// of waypoints: smoothed chains have several hundred, so any fixed weight per lap would let a
// car late in one lap outrank a car early in the next. Cars on chains of different lengths
// compare by the share of the lap driven.
bool IsAhead(const CarProgress& other, const CarProgress& player);

// The player's live position: 1 + the cars ahead of it. Equal progress and distance leave the
// player ahead.
int LiveRank(const CarProgress& player, std::span<const CarProgress> others);

}  // namespace gridline
