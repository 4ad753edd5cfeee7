/*
 * Formats numbers, map points, colours and names as SVG fragments.
 */
#include "content/svg_text.hpp"

#include <cmath>
#include <cstdio>

#include "platform/text/terminal_text.hpp"

namespace gridline {

std::string SvgNumber(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  return buffer;
}

std::string SvgMapPoint(Vec3 p) {
  // SVG's y axis points down, so negating z puts larger z higher on the map.
  return SvgNumber(p.x) + "," + SvgNumber(-p.z);
}

std::string SvgColor(Color c) {
  auto channel = [](float v) {
    // fmax turns a NaN into 0, keeping the cast defined; 0.5 gives 127.5, rounded to 128.
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
  };
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
  return buffer;
}

std::string SvgText(const std::string& raw) {
  // Runs before the loop so that any markup characters in its output become entities too.
  const std::string text = EscapeForTerminal(raw);
  std::string out;
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

}  // namespace gridline
