#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `career`: garage, launch, race, payout, back, N times on the real profile.
void AddCareerCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action);

}  // namespace gridline
