/*
 * Draws a finished Track as one SVG text, written front to back into a single stream. SVG paints
 * in document order, so the order of the blocks is the stacking order: ground, decorations, road
 * outline, then lines, zones, gate, grid, waypoints and labels on top. World x maps to SVG x and
 * world z to negative y, as SVG's y grows downwards. Shapes with a heading are drawn around their
 * own origin in metres, then turned by MapAngle and moved into place. Nothing is checked here; the
 * code leans on the rules the loader and the layout keep.
 */
#include "content/track_map_svg.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "content/svg_text.hpp"
#include "content/track_outline_svg.hpp"

namespace gridline {

namespace {

// Indexed by waypoint line from 0, and shared by the waypoints, the grid boxes and the legend so
// that they agree.
constexpr const char* kLineColors[2] = {"#1f7bff", "#ff8a00"};
constexpr float kMargin = 20;  // m around the walls
constexpr float kPixelsWide = 1200;

// A few centimetres of curve overshoot below zero read as 0.
double Metres(float v) {
  return std::fabs(v) < 0.05f ? 0.0 : static_cast<double>(v);
}

// Map rotation (degrees) that turns a shape's local +y onto the direction `f`.
float MapAngle(Vec3 f) {
  return std::atan2(-f.x, -f.z) * 57.29578f;
}

// How far past the lap gate the driving-direction arrow stands.
constexpr float kArrowAfterGate = 12;  // m

// An arrow along the road, its tip in the driving direction (local -y is forward on the map).
void DirectionArrow(std::ostringstream& svg, const CentreSample& at, const std::string& id) {
  const float half = at.width * 0.3f;
  svg << "<polygon id=\"" << id << "\" fill=\"#ffe000\" stroke=\"#000000\" stroke-width=\"0.3\" "
      << "points=\"0," << SvgNumber(-half * 1.6f) << " " << SvgNumber(half) << ","
      << SvgNumber(half * 0.4f) << " " << SvgNumber(half * 0.35f) << "," << SvgNumber(half * 0.4f)
      << " " << SvgNumber(half * 0.35f) << "," << SvgNumber(half * 1.4f) << " "
      << SvgNumber(-half * 0.35f) << "," << SvgNumber(half * 1.4f) << " "
      << SvgNumber(-half * 0.35f) << "," << SvgNumber(half * 0.4f) << " " << SvgNumber(-half) << ","
      << SvgNumber(half * 0.4f) << "\" transform=\"translate(" << SvgMapPoint(at.position)
      << ") rotate(" << SvgNumber(MapAngle(at.forward) + 180) << ")\"/>\n";
}

// What the colours and marks mean, one row of swatches from (x, y).
void Legend(std::ostringstream& svg, const TrackSpec& spec, float x, float y, float size) {
  struct Entry {
    std::string fill, stroke, label;
  };
  const Entry entries[] = {
      {SvgColor(spec.road.color), "none", "road"},
      {SvgColor(spec.verge.color), "none", "verge"},
      {SvgColor(spec.walls.color), "#d02020", "wall"},
      {kLineColors[0], "none", spec.waypoints.lines[0].name},
      {kLineColors[1], "none", spec.waypoints.lines[1].name},
      {"none", "#ff0000", "brake hint"},
      {"#00e0ff", "none", "AI holds its line"},
      {"#ff2020", "#ffffff", "lap gate"},
      {"#ffe000", "#000000", "driving direction"},
  };
  svg << "<g id=\"legend\" font-family=\"sans-serif\" font-size=\"" << SvgNumber(size)
      << "\" fill=\"#ffffff\">\n";
  for (const Entry& e : entries) {
    svg << "<rect x=\"" << SvgNumber(x) << "\" y=\"" << SvgNumber(y - size * 0.8f) << "\" width=\""
        << SvgNumber(size) << "\" height=\"" << SvgNumber(size) << "\" fill=\"" << e.fill
        << "\" stroke=\"" << e.stroke << "\" stroke-width=\"" << SvgNumber(size * 0.15f)
        << "\"/>\n";
    svg << "<text x=\"" << SvgNumber(x + size * 1.4f) << "\" y=\"" << SvgNumber(y) << "\">"
        << SvgText(e.label) << "</text>\n";
    // SVG text isn't measured, so a label's width is estimated at 0.55 of the size per character.
    // The 2.4 covers the 1.4 up to the label and a gap of 1 after it: "road" at size 4 advances x
    // by 4 * (2.4 + 2.2) = 18.4.
    x += size * (2.4f + 0.55f * static_cast<float>(e.label.size()));
  }
  svg << "</g>\n";
}

}  // namespace

std::string TrackMapSvg(const Track& track) {
  const TrackSpec& spec = track.spec;
  const TrackLayout& l = track.layout;
  const CentreLine& c = l.centre;

  const float x0 = l.boundsMin.x - kMargin, x1 = l.boundsMax.x + kMargin;
  // Negating z swaps the ends: the largest z becomes the top edge. Bounds of -100 to 200 give top
  // = -220 and bottom = 120.
  const float top = -(l.boundsMax.z + kMargin), bottom = -(l.boundsMin.z - kMargin);
  const float w = x1 - x0;
  // Text grows with the map, since the picture's width in pixels is fixed: a 950 m wide map gets
  // 10 m letters, and below 475 m the minimum of 5 applies.
  const float textSize = std::fmax(5.0f, w / 95);
  const float h = bottom - top + 10 + textSize * 4;  // room for the title and legend below
  // Pixels per metre. Using it for the height as well keeps the document's proportions equal to
  // the viewBox's.
  const float pixels = kPixelsWide / w;

  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
      << SvgNumber(kPixelsWide) << "\" height=\"" << SvgNumber(h * pixels) << "\" viewBox=\""
      << SvgNumber(x0) << " " << SvgNumber(top) << " " << SvgNumber(w) << " " << SvgNumber(h)
      << "\">\n";
  svg << "<title>Track " << spec.number << ": " << SvgText(spec.name) << "</title>\n";
  svg << "<rect id=\"ground\" x=\"" << SvgNumber(x0) << "\" y=\"" << SvgNumber(top) << "\" width=\""
      << SvgNumber(w) << "\" height=\"" << SvgNumber(h) << "\" fill=\""
      << SvgColor(spec.ground.color) << "\"/>\n";

  // Decorations under everything else.
  svg << "<g id=\"decorations\" fill-opacity=\"0.85\">\n";
  for (const DecorationPlacement& d : l.decorations) {
    // The last colour is for stands, and a kind added later would get it too unless it has its own
    // case.
    const char* fill = d.kind == DecorationKind::Tree       ? "#2e6b24"
                       : d.kind == DecorationKind::Cone     ? "#ff7300"
                       : d.kind == DecorationKind::Building ? "#a08f7a"
                       : d.kind == DecorationKind::Tyres    ? "#202020"
                                                            : "#8c93a3";
    const float yaw = d.yaw / 57.29578f;
    // Yaw 0 faces +z, up on the map, and yaw 90 faces +x, to the right.
    const Vec3 f{std::sin(yaw), 0, std::cos(yaw)};
    // The box is centred on the origin so that the rotation turns it about its own middle; SVG
    // applies the rotate before the translate.
    svg << "<rect x=\"" << SvgNumber(-d.size.x / 2) << "\" y=\"" << SvgNumber(-d.size.z / 2)
        << "\" width=\"" << SvgNumber(d.size.x) << "\" height=\"" << SvgNumber(d.size.z)
        << "\" fill=\"" << fill << "\" transform=\"translate(" << SvgMapPoint(d.position)
        << ") rotate(" << SvgNumber(MapAngle(f)) << ")\"/>\n";
  }
  svg << "</g>\n";

  svg << TrackOutlineSvg(track);

  svg << "<path id=\"centre-line\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"0.4\" "
         "stroke-dasharray=\"3 3\" d=\""
      << CentreLinePath(c) << "\"/>\n";

  // The stretches where the AI holds its line: a band along the centre line.
  svg << "<g id=\"hold-line-zones\" fill=\"none\" stroke=\"#00e0ff\" stroke-opacity=\"0.35\" "
      << "stroke-linecap=\"butt\">\n";
  for (const HoldLineZone& z : l.holdLineZones) {
    // A zone may run over the start of the centre line, and then to is the smaller number: from
    // 950 to 50 on a 1000 m lap spans 100 m.
    const float span = z.to > z.from ? z.to - z.from : z.to + c.length() - z.from;
    // About one point per centre-line section, so the band follows the bends. At least one step is
    // needed to get two points and a visible path.
    const int steps = std::max(1, static_cast<int>(span / c.step()));
    const CentreSample first = c.At(z.from);
    // A path has a single stroke width, so the road's width at the zone's start sets the whole
    // band.
    svg << "<path stroke-width=\"" << SvgNumber(first.width * 0.3f) << "\" d=\"";
    for (int k = 0; k <= steps; ++k) {
      svg << (k == 0 ? "M" : "L")
          << SvgMapPoint(c.At(z.from + span * static_cast<float>(k) / steps).position);
    }
    svg << "\"/>\n";
  }
  svg << "</g>\n";

  // Lap gate and the grid.
  const CentreSample g = c.At(l.gateDistance);
  svg << "<rect id=\"gate\" x=\"" << SvgNumber(-l.gate.size.x / 2) << "\" y=\""
      << SvgNumber(-l.gate.size.z / 2) << "\" width=\"" << SvgNumber(l.gate.size.x)
      << "\" height=\"" << SvgNumber(l.gate.size.z)
      << "\" fill=\"#ff2020\" fill-opacity=\"0.6\" stroke=\"#ffffff\" "
      << "stroke-width=\"0.3\" transform=\"translate(" << SvgMapPoint(g.position) << ") rotate("
      << SvgNumber(MapAngle(g.forward)) << ")\"/>\n";
  svg << "<g id=\"grid\" stroke=\"#000000\" stroke-width=\"0.2\">\n";
  for (const GridSlotPlacement& s : l.grid) {
    const Vec3 f = s.rotation * Vec3::Forward();
    svg << "<g transform=\"translate(" << SvgMapPoint(s.position) << ") rotate("
        << SvgNumber(MapAngle(f))
        << ")\"><rect x=\"-0.9\" y=\"-2.1\" width=\"1.8\" height=\"4.2\" fill=\""
        << kLineColors[s.line - 1] << "\"/></g>\n";
    // Written outside the rotated group so the number stays upright whichever way the slot faces;
    // y is therefore negated by hand.
    svg << "<text x=\"" << SvgNumber(s.position.x + 1.5f) << "\" y=\"" << SvgNumber(-s.position.z)
        << "\" font-size=\"2.5\" fill=\"#ffffff\" stroke=\"none\">" << s.slot << "</text>\n";
  }
  svg << "</g>\n";

  for (std::size_t line = 0; line < 2; ++line) {
    const auto& wps = l.lines[line];
    svg << "<g id=\"" << spec.waypoints.lines[line].name << "\" fill=\"" << kLineColors[line]
        << "\">\n<path fill=\"none\" stroke=\"" << kLineColors[line]
        << "\" stroke-width=\"0.35\" d=\"";
    for (std::size_t k = 0; k < wps.size(); ++k)
      svg << (k == 0 ? "M" : "L") << SvgMapPoint(wps[k].position);
    // Z joins the last waypoint to the first, as the line is a loop.
    svg << "Z\"/>\n";
    for (std::size_t k = 0; k < wps.size(); ++k) {
      // The larger dot marks the first waypoint, where the line's numbering starts.
      svg << "<circle cx=\"" << SvgNumber(wps[k].position.x) << "\" cy=\""
          << SvgNumber(-wps[k].position.z) << "\" r=\"" << (k == 0 ? "1.4" : "0.8") << "\"";
      if (wps[k].speed < 0) svg << " stroke=\"#ff0000\" stroke-width=\"0.5\"";
      svg << "/>\n";
    }
    svg << "</g>\n";
  }

  DirectionArrow(svg, c.At(l.gateDistance + kArrowAfterGate), "direction");

  // Heights along the road when the track has hills: at the control points where the height
  // has changed by a metre or more since the last label.
  if (l.maxHeight - l.minHeight > 1) {
    svg << "<g id=\"heights\" font-family=\"sans-serif\" font-size=\"3.5\" fill=\"#101010\">\n";
    // Far below any allowed height, so the first control point gets a label.
    float last = -1e9f;
    for (const TrackControlPoint& p : spec.controlPoints) {
      // Compared with the last label, not the previous point, so a slow climb is still marked:
      // heights 0, 0.6, 1.2 and 1.9 are labelled at 0 and 1.2.
      if (std::fabs(p.position.y - last) < 1) continue;
      last = p.position.y;
      svg << "<text x=\"" << SvgNumber(p.position.x + 2) << "\" y=\""
          << SvgNumber(-p.position.z - 2) << "\">" << SvgNumber(p.position.y) << " m</text>\n";
    }
    svg << "</g>\n";
  }

  char caption[200];
  // One count serves for both lines, because ReadWaypoints insists that they match.
  std::snprintf(caption, sizeof caption,
                "Track %d: %s, %.0f m, %zu waypoints per line, height %.1f to %.1f m", spec.number,
                SvgText(spec.name).c_str(), static_cast<double>(c.length()), l.lines[0].size(),
                Metres(l.minHeight), Metres(l.maxHeight));
  svg << "<text id=\"caption\" x=\"" << SvgNumber(x0 + 4) << "\" y=\""
      << SvgNumber(bottom + textSize * 1.6f) << "\" font-family=\"sans-serif\" font-size=\""
      << SvgNumber(textSize) << "\" fill=\"#ffffff\">" << caption << "</text>\n";
  // Caption and legend share the strip added to h below the map. With a text size of 5 the strip
  // is 30 m deep, and their baselines lie 8 and 16 m into it.
  Legend(svg, spec, x0 + 4, bottom + textSize * 3.2f, textSize * 0.8f);
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gridline
