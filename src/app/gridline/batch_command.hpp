#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `batch`: many headless races (every track and seed asked for, each with the player's
// car driving itself and with an idle player), run in worker processes, summed up per track.
void AddBatchCommand(CLI::App& app, const std::string& contentDir, Log& log,
                     std::function<int()>& action);

}  // namespace gridline
