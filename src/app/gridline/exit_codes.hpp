#pragma once

namespace gridline {

// Exit codes shared by all of gridline's commands; kExitCodeHelp is the table users read.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // a file or the environment failed (unusable profile, I/O)
inline constexpr int kExitUsage = 2;    // wrong use or invalid input (content files included)
inline constexpr int kExitTimeout = 3;  // a race that could not end by itself hit --max-time
inline constexpr int kExitBudget = 4;   // gridline batch: a figure broke a budget of --baseline

inline constexpr const char* kExitCodeHelp =
    "Exit codes:\n"
    "  0  done\n"
    "  1  a file or the environment failed (profile, output file, disk)\n"
    "  2  wrong use or invalid input (command line, content files: the file and field are named)\n"
    "  3  the race could not end by itself (fewer than four cars finished within --max-time)\n"
    "  4  gridline batch: a figure broke a budget of its --baseline file";

}  // namespace gridline
