#pragma once

#include <sstream>
#include <string>

namespace gridline::testing {

// What `gridline race` prints, less its speed line ("race: ... wall clock"), which tells the
// wall clock: the rest is the same for every run of one race.
inline std::string WithoutSpeedLine(const std::string& out) {
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line)) {
    if (!line.starts_with("race: ")) kept += line + "\n";
  }
  return kept;
}

}  // namespace gridline::testing
