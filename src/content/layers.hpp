#pragma once

namespace gridline {

// The layers of what a track and its cars are made of. The AI's obstacle probes look past the
// track's own layers; a car's shell passes through the road and verges it rides on (its wheels
// carry it there) but lands on the ground and meets the walls and the other cars.
//
// The road and the verges: the surfaces the wheels ride on.
inline constexpr int kTrackSurfaceLayer = 8;
// The walls along the road.
inline constexpr int kTrackWallLayer = 9;
// The ground plane under and around the track: a floor for a car that leaves the road.
inline constexpr int kTrackGroundLayer = 10;
// Every car of a race, from its template.
inline constexpr int kCarLayer = 11;

}  // namespace gridline
