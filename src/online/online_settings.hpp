#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "online/race_start.hpp"
#include "platform/rooms/room_service.hpp"

namespace gridline {

class Log;
class SettingsFile;

// Where the room server is and how the master times the start, from the settings' [online]
// table: server = "HOST:PORT", game_delay_2 / _3 / _4 (s), sync_rate (transform packets a
// second), interpolation_delay (s), timeout_ms.
struct OnlineSettings {
  RoomSettings server;
  StartDelays delays;
};

struct ServerAddress {
  std::string host;
  std::uint16_t port = 0;
};

// "HOST:PORT" (a name or an IPv4 address, a port from 1 to 65535); nothing otherwise.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

OnlineSettings ReadOnlineSettings(const SettingsFile& file, Log& log);

}  // namespace gridline
