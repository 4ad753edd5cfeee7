#include "platform/debug/assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace gridline {

void AssertionFailed(const char* file, int line, const char* condition, const char* message) {
  // Plain stdio: the program may be in any state, so nothing here allocates or takes a lock of
  // ours.
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace gridline
