/*
 * Draws a track seen from above as SVG text. Each shape is built from loops that follow the centre
 * line at a sideways offset, negative for left and positive for right; Band fills the space
 * between two of them. TrackOutlineSvg writes the walls, verges and road in that order, as later
 * elements paint over earlier ones.
 */
#include "content/track_outline_svg.hpp"

#include <sstream>

#include "content/svg_text.hpp"

namespace gridline {

namespace {

// The closed loop at `lateral(i)` metres right of the centre line.
template <class Lateral>
std::string Loop(const CentreLine& c, Lateral lateral) {
  std::string d;
  for (std::size_t i = 0; i < c.size(); ++i) {
    d += (i == 0 ? "M" : "L") + SvgMapPoint(c[i].position + c[i].right * lateral(i));
  }
  return d + "Z";
}

// The band between two loops, filled.
template <class Inner, class Outer>
void Band(std::ostringstream& svg, const CentreLine& c, Inner a, Outer b, const std::string& fill,
          const std::string& id) {
  // Both loops go into one path, and the even-odd rule leaves unfilled what lies inside both, so
  // the infield stays open.
  svg << "<path id=\"" << id << "\" fill=\"" << fill << "\" fill-rule=\"evenodd\" d=\""
      << Loop(c, a) << Loop(c, b) << "\"/>\n";
}

}  // namespace

std::string CentreLinePath(const CentreLine& centre) {
  return Loop(centre, [](std::size_t) { return 0.0f; });
}

std::string TrackOutlineSvg(const Track& track, const std::string& idPrefix) {
  const TrackSpec& spec = track.spec;
  const TrackLayout& l = track.layout;
  const CentreLine& c = l.centre;
  auto road = [&](float sign) {
    // `sign` is copied because it is a parameter of the outer lambda and is gone once that
    // returns. A 10 m road gives -5 and 5.
    return [&, sign](std::size_t i) { return sign * c[i].width / 2; };
  };
  auto wall = [&](float sign) {
    return [&, sign](std::size_t i) { return sign * l.WallOffset(i); };
  };
  auto outer = [&](float sign) {
    return [&, sign](std::size_t i) { return sign * (l.WallOffset(i) + l.wallThickness); };
  };
  std::ostringstream svg;
  Band(svg, c, wall(-1), outer(-1), SvgColor(spec.walls.color), idPrefix + "wall-left");
  Band(svg, c, wall(1), outer(1), SvgColor(spec.walls.color), idPrefix + "wall-right");
  Band(svg, c, wall(-1), wall(1), SvgColor(spec.verge.color), idPrefix + "verges");
  Band(svg, c, road(-1), road(1), SvgColor(spec.road.color), idPrefix + "road");
  svg << "<g id=\"" << idPrefix
      << "walls\" fill=\"none\" stroke=\"#d02020\" stroke-width=\"0.5\">\n"
      << "<path d=\"" << Loop(c, outer(-1)) << "\"/>\n"
      << "<path d=\"" << Loop(c, outer(1)) << "\"/>\n</g>\n";
  return svg.str();
}

}  // namespace gridline
