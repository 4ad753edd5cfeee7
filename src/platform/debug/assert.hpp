#pragma once

// GRIDLINE_ASSERT(condition, "message"): a broken invariant of our own code (not bad input,
// which gets a result and a message) stops the program at once, in every build. Unlike
// <cassert> it does not vanish under NDEBUG, so the release-with-debug-info tests exercise it.
//
// The condition is evaluated exactly once; keep it cheap, it runs in optimised builds too.
#define GRIDLINE_ASSERT(condition, message)                                 \
  do {                                                                      \
    if (!(condition)) [[unlikely]]                                          \
      ::gridline::AssertionFailed(__FILE__, __LINE__, #condition, message); \
  } while (false)

namespace gridline {

// Prints "FILE:LINE: assertion failed: CONDITION (MESSAGE)" to stderr and aborts.
[[noreturn]] void AssertionFailed(const char* file, int line, const char* condition,
                                  const char* message);

}  // namespace gridline
