#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `garage show|select|buy|tune|name` to `app`: the garage headless on the real profile.
void AddGarageCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action);

}  // namespace gridline
