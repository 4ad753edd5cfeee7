/*
 * Builds the online settings from a settings file, beginning with the struct's defaults and
 * handing each one to the lookup of its key. The server text also passes through
 * ParseServerAddress, so host and port change together or not at all.
 */
#include "online/online_settings.hpp"

#include <charconv>

#include "platform/log/log.hpp"
#include "platform/settings/settings_file.hpp"

namespace gridline {

std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
  // Splitting at the last colon leaves any earlier one in the host, where the character check
  // refuses it: "a:b:80" gives host "a:b" and no address.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  for (const char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-';
    if (!ok) return std::nullopt;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // Parsing stops at the first non-digit, so "80x" fails the end check; an empty port sets an
  // error, and 70000 parses but is out of range. The cast below therefore loses nothing.
  if (error != std::errc() || end != port.data() + port.size() || value < 1 || value > 65535)
    return std::nullopt;
  return ServerAddress{std::string(host), static_cast<std::uint16_t>(value)};
}

OnlineSettings ReadOnlineSettings(const SettingsFile& file, Log& log) {
  OnlineSettings s;
  const std::string defaultServer = s.server.host + ":" + std::to_string(s.server.port);
  const std::string server = file.String("online.server", defaultServer, 255, log);
  if (const auto address = ParseServerAddress(server)) {
    s.server.host = address->host;
    s.server.port = address->port;
  } else {
    log.Warning("online.server \"" + server + "\" is not HOST:PORT; keeping " + defaultServer);
  }
  s.delays.two = file.Int("online.game_delay_2", s.delays.two, 0, 3600, log);
  s.delays.three = file.Int("online.game_delay_3", s.delays.three, 0, 3600, log);
  s.delays.four = file.Int("online.game_delay_4", s.delays.four, 0, 3600, log);
  s.server.sendRate = file.Number("online.sync_rate", s.server.sendRate, 1, 120, log);
  s.server.interpolationDelay =
      file.Number("online.interpolation_delay", s.server.interpolationDelay, 0, 2, log);
  s.server.timeoutMs = static_cast<std::uint32_t>(
      file.Int("online.timeout_ms", static_cast<int>(s.server.timeoutMs), 500, 120000, log));
  return s;
}

}  // namespace gridline
