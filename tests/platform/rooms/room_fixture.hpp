/*
 * Lets a test run a room server and its clients on one thread. StartServer comes before AddPlayer,
 * which hands the port it learned to each new client and starts connecting. PumpUntil then serves
 * the server and the clients in turn until a condition holds or time runs out. The callbacks this
 * brings end up as lines in notes or entries in events, which the test looks through afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/rooms/room_server.hpp"
#include "platform/rooms/room_service.hpp"

namespace gridline::testing {

struct ReceivedEvent {
  std::uint8_t code;
  EventData data;
  int sender;
};

// A client that joins any room or opens one, as the game does, and notes what it was told.
class RoomPlayerClient : public RoomCallbacks {
 public:
  RoomPlayerClient(Log& log, std::string nick, std::string version = "1") : service(log) {
    service.SetGameVersion(std::move(version));
    service.SetNickName(nick);
    service.AddCallbackTarget(this);
  }
  // service is declared before notes and events and so is destroyed after them; taken off the list
  // here, this object gets no callback once they are gone.
  ~RoomPlayerClient() { service.RemoveCallbackTarget(this); }

  void OnConnectedToMaster() override {
    notes.push_back("connected");
    if (joinOnConnect) service.JoinRandomRoom();
  }
  void OnJoinRandomFailed() override {
    notes.push_back("join failed");
    // No room to join means opening one. The limit is read here, so a test can change maxPlayers
    // until this callback runs.
    service.CreateRoom(maxPlayers);
  }
  void OnCreateRoomFailed() override { notes.push_back("create failed"); }
  void OnJoinedRoom() override { notes.push_back("joined " + service.roomName()); }
  void OnPlayerEnteredRoom(const RoomPlayer& p) override {
    notes.push_back("entered " + std::to_string(p.actorNumber) + " " + p.nickName);
  }
  void OnPlayerLeftRoom(const RoomPlayer& p) override {
    notes.push_back("left " + std::to_string(p.actorNumber) + (p.isMaster ? " master" : ""));
  }
  void OnMasterClientSwitched(const RoomPlayer& p) override {
    notes.push_back("master " + std::to_string(p.actorNumber));
  }
  void OnLeftRoom() override { notes.push_back("left room"); }
  void OnDisconnected(const std::string& cause) override {
    notes.push_back("disconnected " + cause);
  }
  void OnEvent(std::uint8_t code, const EventData& data, int sender) override {
    events.push_back({code, data, sender});
  }

  // Matches whole lines: "left 1" is not found when the note says "left 1 master".
  bool Noted(const std::string& line) const {
    for (const std::string& n : notes)
      if (n == line) return true;
    return false;
  }
  bool Got(std::uint8_t code) const {
    for (const ReceivedEvent& e : events)
      if (e.code == code) return true;
    return false;
  }

  RoomService service;
  std::vector<std::string> notes;
  std::vector<ReceivedEvent> events;
  bool joinOnConnect = true;
  int maxPlayers = 8;
};

// A room server on a free loopback port and its clients, all served from the test's thread.
class RoomLoopback : public ::testing::Test {
 protected:
  void SetUp() override { log.StartCapture(false); }

  void StartServer(RoomServerOptions options = {}) {
    options.host = "127.0.0.1";
    // Port 0 lets the system choose a free one; the number is read back from the started server
    // below.
    options.port = 0;
    auto started = RoomServer::Start(options, log);
    ASSERT_TRUE(started) << started.error();
    server = std::move(*started);
    port = server->port();
  }

  RoomPlayerClient& AddPlayer(const std::string& nick, std::string version = "1") {
    // Held by pointer so that the returned reference, and the address each client gave its
    // service, stay good when the vector grows.
    players.push_back(std::make_unique<RoomPlayerClient>(log, nick, std::move(version)));
    RoomSettings settings;
    settings.port = port;
    settings.timeoutMs = timeoutMs;
    players.back()->service.ConnectUsingSettings(settings);
    return *players.back();
  }

  // Serves everyone until `done` holds; false after `seconds`.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      // A test may have stopped the server; the clients are then still served without it.
      if (server) server->Service(1);
      for (auto& p : players)
        p->service.Service();
      if (done()) return true;
    }
    return false;
  }

  // Serves everyone for a while, for what should not arrive.
  void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
  }

  bool AllInOneRoom(std::size_t count) {
    return PumpUntil([&] {
      for (auto& p : players)
        if (static_cast<std::size_t>(p->service.PlayerCount()) != count) return false;
      return true;
    });
  }

  // Members are destroyed in reverse order: the clients first, then the server, and last the log
  // that they were given.
  Log log;
  std::uint32_t timeoutMs = 5000;
  std::uint16_t port = 0;  // the server's, kept when it is stopped
  std::unique_ptr<RoomServer> server;
  std::vector<std::unique_ptr<RoomPlayerClient>> players;
};

}  // namespace gridline::testing
