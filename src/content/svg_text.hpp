#pragma once

#include <string>

#include "platform/graphics/color.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

// Small pieces of SVG text, shared by the track map and the batch plots.

// A coordinate or length with two decimals: "12.50".
std::string SvgNumber(float v);
// A world point on a top view, north up: world (x, z) to map (x, -z), "12.50,-3.00".
std::string SvgMapPoint(Vec3 p);
// "#rrggbb" of a colour, each channel clamped to 0..1.
std::string SvgColor(Color c);
// Text for an element or an attribute: names may hold bytes XML does not allow (controls,
// broken UTF-8), which are shown escaped, and the markup characters become entities.
std::string SvgText(const std::string& raw);

}  // namespace gridline
