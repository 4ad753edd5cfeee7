#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/result.hpp"

namespace gridline {

class Log;

// A rule for one event code, checked by the server before it relays the event.
struct EventRule {
  std::uint8_t code = 0;
  bool masterOnly = false;  // only the room's current master may raise it
  // The payload's first entry (a number, or a number written as text) is a networked object's
  // view id that the sender must own.
  bool namesOwnView = false;
};

struct RoomServerOptions {
  std::string host = "0.0.0.0";
  std::uint16_t port = 5055;  // 0: any free port (see RoomServer::port)
  int maxRooms = 100;
  int maxClients = 512;
  int maxClientsPerAddress = 32;
  std::size_t maxPacketBytes = 8 * 1024;
  std::size_t maxWaitingBytes = 256 * 1024;
  std::size_t maxCachedPerRoom = 512;  // buffered events and objects kept for later joiners
  // A client silent this long is dropped (its process died, its network went).
  std::uint32_t timeoutMs = 5000;
  // Per client: messages a second (and the burst allowed) on the reliable and transform
  // channels; what goes past is dropped and counted.
  double messagesPerSecond = 200, messageBurst = 400;
  double transformsPerSecond = 120, transformBurst = 240;
  // A client sending this many malformed packets is disconnected.
  int malformedLimit = 50;
  std::vector<EventRule> eventRules;
};

struct RoomServerStats {
  int rooms = 0;
  int clients = 0;
  long long messages = 0;        // accepted and handled
  long long relayed = 0;         // packets sent on to other clients
  long long malformed = 0;       // dropped: could not be read
  long long refused = 0;         // dropped: against a rule (not the master, a foreign view, …)
  long long rateLimited = 0;     // dropped: over the client's rate
  long long datagramErrors = 0;  // ENet could not receive a datagram (too big, truncated)
};

// The room server: rooms of up to a few players with a master, events relayed between them,
// networked objects and their transforms. One thread; Service() does the work.
class RoomServer {
 public:
  static Result<std::unique_ptr<RoomServer>> Start(const RoomServerOptions& options, Log& log);
  ~RoomServer();
  RoomServer(const RoomServer&) = delete;
  RoomServer& operator=(const RoomServer&) = delete;

  std::uint16_t port() const;
  // Waits up to `timeoutMs` for traffic, then handles everything that arrived.
  void Service(std::uint32_t timeoutMs);
  RoomServerStats stats() const;

 private:
  struct Impl;
  explicit RoomServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace gridline
