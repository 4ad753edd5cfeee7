#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `race`: one offline race headless, printed as its results board. Exit 3 when the race
// could not end by itself within --max-time.
void AddRaceCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                    Log& log, std::function<int()>& action);

}  // namespace gridline
