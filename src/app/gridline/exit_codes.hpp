#pragma once

namespace gridline {

// Exit codes shared by all of gridline's commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command could not do its work (e.g. unusable file)
inline constexpr int kExitUsage = 2;    // bad command line, unknown key or bad value
inline constexpr int kExitTimeout = 3;  // a race that could not end by itself hit --max-time

}  // namespace gridline
