#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `play`: the game in a window, from the garage or straight into a race; with
// --screenshot, a fixed number of frames on the virtual clock and a PNG of the last.
void AddPlayCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                    Log& log, std::function<int()>& action);

}  // namespace gridline
