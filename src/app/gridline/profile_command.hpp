#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Exit codes shared by all of gridline's commands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // the command could not do its work (e.g. unusable file)
inline constexpr int kExitUsage = 2;    // bad command line, unknown key or bad value

// Adds `profile show|get|set` to `app`. `profilePath` is read when the command runs, after
// parsing; the chosen command puts what to run into `action`, which returns the exit code.
void AddProfileCommand(CLI::App& app, const std::string& profilePath, Log& log,
                       std::function<int()>& action);

}  // namespace gridline
