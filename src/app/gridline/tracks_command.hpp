#pragma once

#include <functional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// Adds `tracks` (list the ten tracks) and `track map N -o FILE` (top view as SVG) and
// `track check N` (build the scene and check its named objects). `contentDir` is read when the
// command runs. Content errors exit with kExitUsage after one line naming the file and field.
void AddTracksCommand(CLI::App& app, const std::string& contentDir, Log& log,
                      std::function<int()>& action);

}  // namespace gridline
