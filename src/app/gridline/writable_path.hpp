#pragma once

#include <string>

namespace gridline {

// Fails early for a path that cannot take an output file, so a long run is not made for nothing:
// empty when it can, else "PATH: why". Opening for append creates the file but leaves an
// existing one as it is until the run writes it.
std::string CheckWritable(const std::string& path);

}  // namespace gridline
