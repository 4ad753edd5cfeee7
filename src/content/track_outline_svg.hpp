#pragma once

#include <string>

#include "content/track.hpp"

namespace gridline {

// The track's ground plan as SVG elements in world metres (map x = world x, map y = -world z):
// both walls, the verges and the road, each a filled band in the track's colours, and the walls'
// outer outlines drawn on top so thin walls still read at small scales. The track map starts
// from it; other top views (the batch's plots) draw their marks over it. Element ids start
// with `idPrefix`, so several tracks can share one document.
std::string TrackOutlineSvg(const Track& track, const std::string& idPrefix = "");

// The path data ("M...L...Z") of the closed centre line.
std::string CentreLinePath(const CentreLine& centre);

}  // namespace gridline
