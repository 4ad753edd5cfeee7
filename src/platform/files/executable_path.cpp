/*
 * Reads the link through the error-code overload, so a failed lookup gives an empty path.
 */
#include "platform/files/executable_path.hpp"

#include <system_error>

namespace gridline {

std::filesystem::path ExecutablePath() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

}  // namespace gridline
