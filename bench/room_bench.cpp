// The room server on loopback: events relayed a second and their round trip through
// RoomServer, against a plain ENet relay measured in the same run (the same two clients, the
// same packets, no rooms, rules or checks); then the server's CPU for many rooms of eight
// players streaming their cars' transforms at the default rate.
#include <enet/enet.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/rooms/room_server.hpp"
#include "platform/rooms/room_service.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/transform.hpp"

namespace {

using namespace gridline;
using Clock = std::chrono::steady_clock;

constexpr int kEvents = 20000;  // per throughput round
// The window of the throughput loops: sending pauses while sent minus returned equals 64, so the
// figure reflects a steady pipeline rather than one event at a time or all 20000 queued at once.
constexpr int kInFlight = 64;   // events sent ahead of the replies
constexpr int kPings = 2000;    // round trips timed one at a time
constexpr int kCpuRooms = 50;
constexpr double kCpuSeconds = 20;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// CPU time of the calling thread, not wall time, so time spent blocked in a wait is not counted.
// It has to be called on the thread being measured.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A server loop on a thread of its own; its CPU time is read when it stops.
template <class ServeOnce>
class ServerThread {
 public:
  // The loop starts inside the constructor, so whatever the callable refers to must already exist
  // and must outlive Stop(). The flag is tested only between calls of serve, which therefore has
  // to return regularly.
  explicit ServerThread(ServeOnce serve)
      : thread_([this, serve]() mutable {
          while (!stop_)
            serve();
          // Read on the server thread as its last act; the same call from Stop() would give the
          // CPU time of the stopping thread.
          cpu_ = ThreadCpuSeconds();
        }) {}
  // Joining before reading makes the plain double safe to read without a lock. It has to run
  // before the object goes away, because destroying a std::thread that is still joinable
  // terminates the program.
  double Stop() {
    stop_ = true;
    thread_.join();
    return cpu_;
  }

 private:
  std::atomic<bool> stop_{false};
  double cpu_ = 0;
  // Declared last so that the flag and the result are initialised before the thread that uses them
  // starts.
  std::thread thread_;
};

struct Figures {
  double eventsPerSecond = 0;
  double medianRoundTripMs = 0;
};

// Takes a copy, so the caller's samples keep their order. An even count gives the upper of the two
// middle values: 2000 pings give element 1000 of the sorted list.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// --- the plain ENet relay: whatever one peer sends goes to the other ---

struct PlainClient {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
};

PlainClient ConnectPlain(std::uint16_t port) {
  PlainClient c;
  c.host = enet_host_create(nullptr, 1, 2, 0, 0);
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  a.port = port;
  // This only begins the handshake. It completes while this host is serviced below and the relay
  // thread services the other end.
  c.peer = enet_host_connect(c.host, &a, 2, 0);
  ENetEvent e;
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < until) {
    if (enet_host_service(c.host, &e, 10) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) break;
  }
  return c;
}

// Packets received by a plain client (its replies, if `echo`), served for up to `ms`.
int PumpPlain(PlainClient& c, bool echo, int ms) {
  int got = 0;
  ENetEvent e;
  while (enet_host_service(c.host, &e, static_cast<enet_uint32>(ms)) > 0) {
    // Only the first wait may block; after one event the loop just drains what is already there
    // and returns.
    ms = 0;
    if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
    ++got;
    if (echo) {
      // Sends a copy, because the received packet is destroyed below. The reply is queued here and
      // goes out when the host is next serviced, which the loop condition does straight away.
      enet_peer_send(
          c.peer, 0,
          enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
    }
    enet_packet_destroy(e.packet);
  }
  return got;
}

Figures PlainRelay() {
  ENetAddress a{};
  enet_address_set_host_ip(&a, "127.0.0.1");
  // Port 0 lets the system pick a free port, which is read back from the socket below for the
  // clients to connect to.
  a.port = 0;
  ENetHost* server = enet_host_create(&a, 8, 2, 0, 0);
  ENetAddress bound{};
  enet_socket_get_address(server->socket, &bound);
  std::vector<ENetPeer*> peers;
  // While this thread runs, it alone touches the server host and the peer list; both are locals
  // captured by reference.
  ServerThread relay([&] {
    ENetEvent e;
    while (enet_host_service(server, &e, 1) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) peers.push_back(e.peer);
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      for (ENetPeer* p : peers) {
        if (p == e.peer) continue;
        enet_peer_send(
            p, 0,
            enet_packet_create(e.packet->data, e.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
      }
      enet_packet_destroy(e.packet);
    }
  });
  PlainClient sender = ConnectPlain(bound.port), echo = ConnectPlain(bound.port);
  // The same bytes as a room event: type, sender, code, an int payload.
  const std::vector<std::uint8_t> packet = {38, 1, 0, 9, 1, 0, 0, 0, 0};
  const auto send = [&] {
    enet_peer_send(sender.peer, 0,
                   enet_packet_create(packet.data(), packet.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  Figures f;
  const auto start = Clock::now();
  int sent = 0, back = 0;
  while (back < kEvents) {
    // With nothing back yet this sends 64, then one more for each reply. Near the end sent stops
    // at 20000 and the outer loop waits for the remaining replies.
    while (sent < kEvents && sent - back < kInFlight) {
      send();
      ++sent;
    }
    // One thread drives both clients, so neither call may wait: a block on one would hold up the
    // other and show in the timing.
    PumpPlain(echo, true, 0);
    back += PumpPlain(sender, false, 0);
  }
  f.eventsPerSecond = kEvents / Seconds(Clock::now() - start);
  std::vector<double> trips;
  for (int k = 0; k < kPings; ++k) {
    const auto t = Clock::now();
    send();
    int got = 0;
    while (got == 0) {
      PumpPlain(echo, true, 0);
      got = PumpPlain(sender, false, 0);
    }
    trips.push_back(Seconds(Clock::now() - t) * 1000);
  }
  f.medianRoundTripMs = Median(trips);
  // The relay thread must be finished before its host is destroyed.
  relay.Stop();
  enet_host_destroy(sender.host);
  enet_host_destroy(echo.host);
  enet_host_destroy(server);
  return f;
}

// --- the same through RoomServer and RoomService ---

class Counter : public RoomCallbacks {
 public:
  explicit Counter(RoomService& s, bool echo) : service_(s), echo_(echo) {}
  // Each event counts, whatever its code. The echoing side raises the same code and data again
  // from inside the callback, which brings the event back to the client that started the trip.
  void OnEvent(std::uint8_t code, const EventData& data, int) override {
    ++got;
    if (echo_) service_.RaiseEvent(code, data, ReceiverGroup::Others);
  }
  int got = 0;

 private:
  RoomService& service_;
  bool echo_;
};

// Puts a client in a room without naming one: once connected it tries a random room, and if that
// fails it opens one for eight. The first client thus creates the room that later ones can find.
class Joiner : public RoomCallbacks {
 public:
  explicit Joiner(RoomService& s) : service_(s) {}
  void OnConnectedToMaster() override { service_.JoinRandomRoom(); }
  void OnJoinRandomFailed() override { service_.CreateRoom(8); }

 private:
  RoomService& service_;
};

// All bench clients share one loopback address, so the per-address limit is raised along with the
// total: the CPU run alone connects 50 x 8 = 400.
RoomServerOptions FastOptions() {
  RoomServerOptions o;
  o.host = "127.0.0.1";
  o.port = 0;
  o.maxClients = 1024;
  o.maxClientsPerAddress = 1024;
  o.maxRooms = 1000;
  // The bench measures the relay, not the rate limit.
  o.messagesPerSecond = o.messageBurst = 1e9;
  return o;
}

// Services each client in list order, then tests the condition, so there is a full pass even if it
// already holds. Returns false once the time runs out.
bool ServeUntil(std::vector<RoomService*> clients, const std::function<bool()>& done,
                double seconds = 10) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    for (RoomService* c : clients)
      c->Service();
    if (done()) return true;
  }
  return false;
}

Figures RoomRelay(Log& log) {
  auto server = std::move(*RoomServer::Start(FastOptions(), log));
  const std::uint16_t port = server->port();
  ServerThread serve([&] { server->Service(1); });
  RoomService a(log), b(log);
  Joiner ja(a), jb(b);
  a.AddCallbackTarget(&ja);
  b.AddCallbackTarget(&jb);
  RoomSettings s;
  s.port = port;
  a.ConnectUsingSettings(s);
  // The first client must be in its room before the second connects; otherwise both could find
  // none and open separate rooms.
  ServeUntil({&a}, [&] { return a.InRoom(); });
  b.ConnectUsingSettings(s);
  ServeUntil({&a, &b}, [&] { return b.InRoom() && a.PlayerCount() == 2; });
  Counter back(a, false), echo(b, true);
  a.AddCallbackTarget(&back);
  b.AddCallbackTarget(&echo);

  Figures f;
  const auto start = Clock::now();
  int sent = 0;
  while (back.got < kEvents) {
    while (sent < kEvents && sent - back.got < kInFlight) {
      a.RaiseEvent(9, 1, ReceiverGroup::Others);
      ++sent;
    }
    b.Service();
    a.Service();
  }
  f.eventsPerSecond = kEvents / Seconds(Clock::now() - start);
  std::vector<double> trips;
  for (int k = 0; k < kPings; ++k) {
    // Taken before the event is raised, so the wait ends on a reply that arrives after this point.
    const int before = back.got;
    const auto t = Clock::now();
    a.RaiseEvent(9, 1, ReceiverGroup::Others);
    ServeUntil({&b, &a}, [&] { return back.got > before; });
    trips.push_back(Seconds(Clock::now() - t) * 1000);
  }
  f.medianRoundTripMs = Median(trips);
  serve.Stop();
  return f;
}

// Rooms of eight, each player's car moving and streamed at the default rate; the server's CPU.
double ServerCpuPercentPerRoom(Log& log) {
  auto server = std::move(*RoomServer::Start(FastOptions(), log));
  const std::uint16_t port = server->port();
  ServerThread serve([&] { server->Service(1); });
  struct Player {
    std::unique_ptr<RoomService> service;
    std::unique_ptr<Joiner> joiner;
    Object* car = nullptr;
  };
  // Declared before the players, so it is destroyed after them: the object factories hold
  // references to these engines. The unique_ptr also keeps each engine's address fixed as the
  // vector grows.
  std::vector<std::unique_ptr<Engine>> engines;
  std::vector<Player> players;
  RoomSettings s;
  s.port = port;
  for (int room = 0; room < kCpuRooms; ++room) {
    engines.push_back(std::make_unique<Engine>(log, 1));
    Engine& e = *engines.back();
    for (int k = 0; k < 8; ++k) {
      Player p;
      p.service = std::make_unique<RoomService>(log);
      p.joiner = std::make_unique<Joiner>(*p.service);
      p.service->AddCallbackTarget(p.joiner.get());
      p.service->SetObjectFactory([&e](const std::string& name, Vec3 at, Quat r) {
        Object& o = e.CreateObject(name);
        o.transform().SetPositionAndRotation(at, r);
        return &o;
      });
      p.service->ConnectUsingSettings(s);
      // Taken before p is moved into the list; moving the unique_ptr leaves the service itself
      // where it is.
      RoomService* service = p.service.get();
      // One at a time, so each room fills before the next opens.
      std::vector<RoomService*> all;
      // Players already in rooms are serviced during each join too, so their connections keep
      // running while the list grows to 400.
      for (Player& q : players)
        all.push_back(q.service.get());
      all.push_back(service);
      if (!ServeUntil(all, [&] { return service->InRoom(); })) {
        std::printf("a player found no room\n");
        serve.Stop();
        return -1;
      }
      p.car = service->Instantiate("Car", {0, 0, 0}, Quat::Identity());
      players.push_back(std::move(p));
    }
  }
  // The server's CPU over the whole run, the joining included, is set against the streaming
  // time alone: an upper bound of the streaming's own cost.
  const auto start = Clock::now();
  long long frames = 0;
  while (Seconds(Clock::now() - start) < kCpuSeconds) {
    const float t = static_cast<float>(Seconds(Clock::now() - start));
    for (std::size_t k = 0; k < players.size(); ++k) {
      // The position follows elapsed time, not the round count, so the speed stays 15 units a
      // second however long a round takes. Player 3 after 2 s is at (3, 0, 30).
      if (players[k].car)
        players[k].car->transform().SetPositionAndRotation({static_cast<float>(k), 0, 15 * t},
                                                           Quat::Identity());
      players[k].service->Service();
    }
    ++frames;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double wall = Seconds(Clock::now() - start);
  const double cpu = serve.Stop();
  std::printf("%d rooms of 8 streaming for %.0f s (%lld client rounds): server CPU %.2f s\n",
              kCpuRooms, wall, frames, cpu);
  // Percent of one core per room: 2 s of CPU over 20 s of wall time with 50 rooms gives 0.2.
  return 100 * cpu / wall / kCpuRooms;
}

}  // namespace

int main() {
  Log log;
  log.StartCapture(false);
  if (enet_initialize() != 0) return 1;
  // The best of three rounds each, alternating: other work on a shared machine only slows one.
  Figures plain, room;
  for (int round = 0; round < 3; ++round) {
    // The plain relay has fully stopped before the room server starts, so the two never compete
    // for the processor.
    const Figures p = PlainRelay(), r = RoomRelay(log);
    plain.eventsPerSecond = std::max(plain.eventsPerSecond, p.eventsPerSecond);
    room.eventsPerSecond = std::max(room.eventsPerSecond, r.eventsPerSecond);
    // The first round sets the value, since a minimum against the initial 0 would stay 0. The
    // rates above can start from 0 because they take the maximum.
    plain.medianRoundTripMs =
        round == 0 ? p.medianRoundTripMs : std::min(plain.medianRoundTripMs, p.medianRoundTripMs);
    room.medianRoundTripMs =
        round == 0 ? r.medianRoundTripMs : std::min(room.medianRoundTripMs, r.medianRoundTripMs);
  }
  std::printf("%-26s %14s %18s\n", "", "events/s", "median round trip");
  std::printf("%-26s %14.0f %15.3f ms\n", "plain ENet relay (base)", plain.eventsPerSecond,
              plain.medianRoundTripMs);
  std::printf("%-26s %14.0f %15.3f ms\n", "gridline-roomd's server", room.eventsPerSecond,
              room.medianRoundTripMs);
  const double perRoom = ServerCpuPercentPerRoom(log);
  std::printf("target: relay at least 0.8 of plain ENet\n");
  std::printf("BENCH room_relay_events_per_second %.0f events/s\n", room.eventsPerSecond);
  std::printf("BENCH room_relay_vs_plain_enet %.2f ratio\n",
              plain.eventsPerSecond > 0 ? room.eventsPerSecond / plain.eventsPerSecond : 0);
  std::printf("BENCH room_round_trip_median %.3f ms\n", room.medianRoundTripMs);
  // Plain over room, the reverse of the throughput ratio, so that higher is better in both: 0.100
  // ms against 0.125 ms gives 0.80.
  std::printf("BENCH room_round_trip_vs_plain_enet %.2f ratio\n",
              room.medianRoundTripMs > 0 ? plain.medianRoundTripMs / room.medianRoundTripMs : 0);
  std::printf("BENCH room_server_cpu_per_room %.3f percent\n", perRoom);
  enet_deinitialize();
  return 0;
}
