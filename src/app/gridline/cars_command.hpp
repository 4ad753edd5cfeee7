#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `cars`: the car templates in carousel order with their price and main settings.
void AddCarsCommand(CLI::App& app, const std::string& contentDir, Log& log,
                    std::function<int()>& action);

}  // namespace gridline
