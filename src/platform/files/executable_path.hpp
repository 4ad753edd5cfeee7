#pragma once

#include <filesystem>

namespace gridline {

// The running program's own file, symlinks resolved (Linux: /proc/self/exe), so data installed
// beside it can be found wherever the program was moved or linked from. Empty when the system
// does not say.
std::filesystem::path ExecutablePath();

}  // namespace gridline
