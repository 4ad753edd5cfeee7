#pragma once

#include <string>
#include <string_view>

namespace gridline {

// Absolute scene path of waypoint `number` of a container: "/Waypoints1/WP_12". Numbers are
// decimal without leading zeros, counted from 1.
inline std::string WaypointPath(std::string_view folder, std::string_view preName, int number) {
  std::string path = "/";
  path += folder;
  path += '/';
  path += preName;
  path += std::to_string(number);
  return path;
}

}  // namespace gridline
