// A settings file as anyone may write it: parsing never crashes, and whatever it holds, the
// online settings read from it stay within their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "online/online_settings.hpp"
#include "platform/log/log.hpp"
#include "platform/settings/settings_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  gridline::Result<gridline::SettingsFile> file =
      gridline::SettingsFile::Parse(text, "settings.toml");
  if (!file) return 0;
  gridline::Log log;
  log.StartCapture(false);
  file->ReportUnknown({"online.server"}, log);
  const gridline::OnlineSettings s = gridline::ReadOnlineSettings(*file, log);
  if (s.server.port == 0 || s.server.host.empty()) std::abort();
  if (s.delays.two < 0 || s.delays.two > 3600 || s.server.sendRate < 1 || s.server.sendRate > 120)
    std::abort();
  if (s.server.timeoutMs < 500 || s.server.timeoutMs > 120000) std::abort();
  return 0;
}
