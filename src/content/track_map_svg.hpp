#pragma once

#include <string>

#include "content/track.hpp"

namespace gridline {

// A top view of a track as an SVG document (north up: world x to the right, world z up; one
// user unit is a metre): ground, walls, verges and road, the centre line, both waypoint lines
// in their own colours (brake hints ringed), the grid slots, the lap gate and the decorations.
std::string TrackMapSvg(const Track& track);

}  // namespace gridline
