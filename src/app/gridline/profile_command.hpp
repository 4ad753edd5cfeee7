#pragma once

#include <functional>
#include <string>

#include "app/gridline/exit_codes.hpp"

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `profile show|get|set` to `app`. `profilePath` and `contentDir` (whose car catalogue
// bounds the "index" key and gives the tuning keys' defaults) are read when the command runs,
// after parsing; the chosen command puts what to run into `action`, which returns the exit code.
void AddProfileCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                       Log& log, std::function<int()>& action);

}  // namespace gridline
