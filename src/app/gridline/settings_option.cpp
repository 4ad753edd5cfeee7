/*
 * Reads the online settings through a SettingsFile that stays empty when no path is given, so
 * ReadOnlineSettings supplies the defaults either way.
 */
#include "app/gridline/settings_option.hpp"

#include "platform/log/log.hpp"
#include "platform/settings/settings_file.hpp"

namespace gridline {

std::optional<OnlineSettings> LoadOnlineSettings(const std::string& path, Log& log) {
  SettingsFile file;
  if (!path.empty()) {
    Result<SettingsFile> loaded = SettingsFile::Load(path);
    if (!loaded) {
      log.Error("--settings " + loaded.error());
      return std::nullopt;
    }
    file = std::move(*loaded);
    // The keys that count as known; a new online setting must be added here too.
    file.ReportUnknown(
        {"online.server", "online.game_delay_2", "online.game_delay_3", "online.game_delay_4",
         "online.sync_rate", "online.interpolation_delay", "online.timeout_ms"},
        log);
  }
  return ReadOnlineSettings(file, log);
}

}  // namespace gridline
