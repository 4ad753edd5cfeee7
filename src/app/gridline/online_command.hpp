#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `online`: one player of an online race headless, through a room server, to the board.
void AddOnlineCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action);

}  // namespace gridline
