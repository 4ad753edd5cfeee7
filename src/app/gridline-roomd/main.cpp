// gridline-roomd: the room server online races meet in. Rooms of up to eight players with a
// master, the race's events relayed under the race's rules, networked cars and their transforms.

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "online/race_event_codes.hpp"
#include "platform/log/log.hpp"
#include "platform/rooms/room_server.hpp"

namespace {

// Set by SIGINT and SIGTERM: the loop ends, the clients are told, the totals printed.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) {
  stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
  gridline::RoomServerOptions options;
  CLI::App app{"Gridline's room server: online races meet in its rooms.", "gridline-roomd"};
  app.add_option("--host", options.host, "The IPv4 address to listen on")->capture_default_str();
  app.add_option("--port", options.port, "The UDP port to listen on (0: any free one)")
      ->capture_default_str();
  app.add_option("--max-rooms", options.maxRooms, "Rooms open at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  app.add_option("--max-clients", options.maxClients, "Clients connected at once")
      ->capture_default_str()
      ->check(CLI::Range(1, 4095));
  app.add_option("--max-clients-per-address", options.maxClientsPerAddress,
                 "Clients connected at once from one IP address")
      ->capture_default_str()
      ->check(CLI::Range(1, 4095));
  app.add_option("--timeout-ms", options.timeoutMs,
                 "A client silent this long is dropped (its game died, its network went)")
      ->capture_default_str()
      ->check(CLI::Range(500, 120000));
  bool quiet = false;
  app.add_flag("--quiet", quiet, "Only warnings and errors in the log");
  CLI11_PARSE(app, argc, argv);

  gridline::Log log;
  if (quiet) log.SetMinLevel(gridline::LogLevel::Warning);
  options.eventRules = gridline::RaceEventRules();
  auto server = gridline::RoomServer::Start(options, log);
  if (!server) {
    std::cerr << "gridline-roomd: " << server.error() << "\n";
    return 1;
  }
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  // The port on a line of its own, flushed, so a script that asked for any free port can read it.
  std::printf("gridline-roomd: listening on %s:%u (up to %d rooms, %d clients)\n",
              options.host.c_str(), static_cast<unsigned>((*server)->port()), options.maxRooms,
              options.maxClients);
  std::fflush(stdout);
  while (!stopRequested)
    (*server)->Service(20);
  const gridline::RoomServerStats s = (*server)->stats();
  std::printf(
      "gridline-roomd: stopped; %lld messages, %lld relayed, dropped %lld malformed, %lld "
      "refused, %lld over the rate, %lld bad datagrams\n",
      s.messages, s.relayed, s.malformed, s.refused, s.rateLimited, s.datagramErrors);
  return 0;
}
