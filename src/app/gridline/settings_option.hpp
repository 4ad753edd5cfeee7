#pragma once

#include <optional>
#include <string>

#include "online/online_settings.hpp"

namespace gridline {

class Log;

// The online settings of --settings FILE (the defaults without one); nothing, with the error
// logged, when the file cannot be read or is not TOML. Bad or unknown values are reported by
// key and the defaults kept.
std::optional<OnlineSettings> LoadOnlineSettings(const std::string& path, Log& log);

}  // namespace gridline
