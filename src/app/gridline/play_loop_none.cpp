// The play command's stand-in where the window's libraries were not found at build time.
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/play_loop.hpp"

namespace gridline {

bool WindowBuilt() {
  return false;
}

int RunPlay(const PlayArgs&, const std::string&, const std::string&, const std::string&, Log&) {
  return kExitFailure;
}

}  // namespace gridline
