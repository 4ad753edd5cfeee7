// A room server and its clients on 127.0.0.1 in one process: rooms, the master, events and
// the server's rules.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "room_fixture.hpp"

namespace gridline::testing {
namespace {

// Adds the two shortcuts that the tests share: Join fills one room in a known order, and P picks a
// client by its position in players. PumpUntil and PumpFor come from the base, and a test has to
// pump before it can expect a message to have arrived.
class RoomServerTest : public RoomLoopback {
 protected:
  // Players join one after the other, so the first opens the room and the rest find it.
  void Join(const std::vector<std::string>& nicks) {
    // Waiting for InRoom before the next nick is added fixes the order: nick k becomes players[k]
    // with actor number k + 1. Later checks on notes such as "left 2" rely on this.
    for (const std::string& nick : nicks) {
      RoomPlayerClient& p = AddPlayer(nick);
      ASSERT_TRUE(PumpUntil([&] { return p.service.InRoom(); })) << nick << " found no room";
    }
    ASSERT_TRUE(AllInOneRoom(nicks.size()));
  }
  // k is a position in players, not an actor number, and must be below players.size(). Erasing a
  // player shifts the positions after it, while actor numbers stay as they were.
  RoomPlayerClient& P(std::size_t k) { return *players[k]; }
};

TEST_F(RoomServerTest, PlayersMeetInOneRoomWithTheFirstAsMaster) {
  StartServer();
  Join({"Ana", "Bo", "<b>Cy</b>"});
  EXPECT_TRUE(P(0).Noted("join failed")) << "the first found no room and opened one";
  EXPECT_FALSE(P(1).Noted("join failed"));
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(P(k).service.LocalActorNumber(), static_cast<int>(k + 1));
    EXPECT_EQ(P(k).service.roomName(), P(0).service.roomName());
    EXPECT_EQ(P(k).service.IsMasterClient(), k == 0);
  }
  EXPECT_TRUE(P(0).Noted("entered 2 Bo"));
  // Only the angle brackets are dropped: "<b>Cy</b>" becomes "bCy/b", with the letters and the
  // slash of the tags kept.
  EXPECT_TRUE(P(1).Noted("entered 3 bCy/b")) << "names come cleaned of markup";
  const std::vector<RoomPlayer> seen = P(2).service.Players();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].nickName, "Ana");
  EXPECT_TRUE(seen[0].isMaster);
  EXPECT_TRUE(seen[2].isLocal);
}

TEST_F(RoomServerTest, OnlyEqualVersionsMeetAndFullRoomsAreSkipped) {
  StartServer();
  RoomPlayerClient& a = AddPlayer("A");
  // Set before the pump in which A gets its room, so that room is opened for two and B fills it.
  a.maxPlayers = 2;
  ASSERT_TRUE(PumpUntil([&] { return a.service.InRoom(); }));
  RoomPlayerClient& b = AddPlayer("B");
  ASSERT_TRUE(PumpUntil([&] { return b.service.InRoom(); }));
  RoomPlayerClient& c = AddPlayer("C");  // the room of two is full
  ASSERT_TRUE(PumpUntil([&] { return c.service.InRoom(); }));
  // C's room still has space, so the version "2" is the only thing that keeps D out of it.
  RoomPlayerClient& d = AddPlayer("D", "2");
  ASSERT_TRUE(PumpUntil([&] { return d.service.InRoom(); }));
  EXPECT_EQ(a.service.roomName(), b.service.roomName());
  EXPECT_NE(c.service.roomName(), a.service.roomName());
  EXPECT_NE(d.service.roomName(), c.service.roomName()) << "another version, another room";
  // A and B share one room, while C and D each have their own: three in all.
  EXPECT_EQ(server->stats().rooms, 3);
}

TEST_F(RoomServerTest, EventsReachTheirReceiversAndBufferedOnesLateJoiners) {
  StartServer();
  Join({"A", "B", "C"});
  // Three codes go to three receiver groups, so the code alone tells which group let an event
  // through. Only code 8 is raised with the last argument true, which has it kept for later
  // joiners.
  ASSERT_TRUE(P(1).service.RaiseEvent(2, std::vector<int>{2, -1}, ReceiverGroup::All));
  ASSERT_TRUE(
      P(1).service.RaiseEvent(7, std::string("to the master"), ReceiverGroup::MasterClient));
  ASSERT_TRUE(P(2).service.RaiseEvent(8, true, ReceiverGroup::Others, true));
  ASSERT_TRUE(PumpUntil([&] { return P(0).Got(2) && P(0).Got(7) && P(0).Got(8) && P(1).Got(8); }));
  // The wait above ends as soon as the wanted events are in. This extra time lets a wrongly sent
  // copy arrive too, or the EXPECT_FALSE checks could pass too early.
  PumpFor(0.2);
  EXPECT_TRUE(P(1).Got(2)) << "All includes the sender";
  EXPECT_FALSE(P(1).Got(7));
  EXPECT_FALSE(P(2).Got(7)) << "only the master";
  EXPECT_FALSE(P(2).Got(8)) << "Others leaves the sender out";
  // B raised code 2 before the other events, so it is expected first in A's list. The sender is
  // B's actor number 2, not its index 1.
  EXPECT_EQ(P(0).events[0].sender, 2);
  EXPECT_EQ(P(0).events[0].data, (EventData{std::vector<int>{2, -1}}));

  RoomPlayerClient& late = AddPlayer("Late");
  ASSERT_TRUE(PumpUntil([&] { return late.Got(8); })) << "the buffered event reaches a joiner";
  EXPECT_FALSE(late.Got(2));
}

TEST_F(RoomServerTest, RulesKeepTheMastersEventsToTheMasterAndCarsToTheirOwners) {
  RoomServerOptions options;
  // A rule holds a code, whether only the master may send it, and whether only the owner of the
  // car named in the payload may. Code 5 is thus the master's, and code 1 belongs to the car's
  // owner.
  options.eventRules = {{5, true, false}, {1, false, true}};
  StartServer(options);
  Join({"Master", "Other"});
  P(1).service.RaiseEvent(5, true, ReceiverGroup::All);                          // not the master
  P(1).service.RaiseEvent(1, std::vector<int>{1001, 4}, ReceiverGroup::Others);  // not its car
  P(0).service.RaiseEvent(1, std::vector<int>{1001, 4}, ReceiverGroup::Others);  // no such car yet
  // Nothing is meant to arrive, so there is no condition to wait for; a fixed time gives the
  // server the chance to handle all three events.
  PumpFor(0.3);
  EXPECT_FALSE(P(0).Got(5));
  EXPECT_FALSE(P(0).Got(1));
  EXPECT_FALSE(P(1).Got(1));
  EXPECT_EQ(server->stats().refused, 3);

  // The same code and payload that B was refused, now from the master: it shows that the rule
  // looks at the sender and does not block code 5 as such.
  P(0).service.RaiseEvent(5, true, ReceiverGroup::All);
  ASSERT_TRUE(PumpUntil([&] { return P(1).Got(5); })) << "the master's own goes through";
}

TEST_F(RoomServerTest, WhenTheMasterLeavesTheLowestActorLeftTakesOver) {
  StartServer();
  Join({"A", "B", "C"});
  // After the erase P(0) is B and P(1) is C, which is why b and c are bound only afterwards. Their
  // actor numbers remain 2 and 3, so C's note reads "master 2".
  players.erase(players.begin());  // A's client goes: it disconnects on the way
  RoomPlayerClient& b = P(0);
  RoomPlayerClient& c = P(1);
  ASSERT_TRUE(PumpUntil([&] { return b.service.IsMasterClient() && c.Noted("master 2"); }));
  EXPECT_TRUE(b.Noted("left 1 master"));
  EXPECT_TRUE(c.Noted("left 1 master")) << "the leaver is reported as the master it was";
  EXPECT_FALSE(c.service.IsMasterClient()) << "C stays a client";
  EXPECT_EQ(c.service.PlayerCount(), 2);
}

TEST_F(RoomServerTest, LeavingTheRoomAndDisconnectingAreReported) {
  StartServer();
  Join({"A", "B"});
  // Leaving the room and closing the connection are separate steps. B notes its own "left room",
  // while A is told the actor number of the one who left.
  ASSERT_TRUE(P(1).service.LeaveRoom());
  ASSERT_TRUE(PumpUntil([&] { return P(1).Noted("left room") && P(0).Noted("left 2"); }));
  P(1).service.Disconnect();
  ASSERT_TRUE(PumpUntil([&] { return P(1).Noted("disconnected DisconnectByClientLogic"); }));
  EXPECT_FALSE(P(1).service.IsConnected());
}

TEST_F(RoomServerTest, NoServerIsReportedAsADisconnection) {
  StartServer();
  // The server is started first only to obtain a port, then destroyed, so the client dials a port
  // where nobody answers.
  server.reset();  // the port it had is closed now
  timeoutMs = 1000;
  RoomPlayerClient& p = AddPlayer("Alone");
  ASSERT_TRUE(PumpUntil([&] { return !p.notes.empty(); }, 10));
  // rfind with position 0 returns 0 only if the note starts with this text, so whatever follows
  // the prefix is left open.
  EXPECT_EQ(p.notes[0].rfind("disconnected ExceptionOnConnect", 0), 0u) << p.notes[0];
}

TEST_F(RoomServerTest, RoomsAreCappedAndTheRefusalReported) {
  RoomServerOptions options;
  options.maxRooms = 1;
  StartServer(options);
  RoomPlayerClient& a = AddPlayer("A");
  // A fills the only room allowed. B can neither join it nor open a second one, so its attempt to
  // create a room is what fails.
  a.maxPlayers = 1;
  ASSERT_TRUE(PumpUntil([&] { return a.service.InRoom(); }));
  RoomPlayerClient& b = AddPlayer("B");
  ASSERT_TRUE(PumpUntil([&] { return b.Noted("create failed"); }));
  EXPECT_FALSE(b.service.InRoom());
}

// A datagram bigger than ENet takes makes its service call fail; the server counts it and goes
// on relaying the room's events.
TEST_F(RoomServerTest, OversizedDatagramsDoNotStopTheServer) {
  StartServer();
  Join({"A", "B"});
  const int sock = socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(server->port());
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // 6000 bytes exceed ENet's largest MTU of 4096. They go out through a plain UDP socket, since an
  // ENet client would split them into valid packets.
  const std::vector<char> junk(6000, 'x');
  int received = 0;
  for (int round = 0; round < 20; ++round) {
    sendto(sock, junk.data(), junk.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    P(0).service.RaiseEvent(9, round, ReceiverGroup::Others);
    // Round 0 needs one event at B, round 1 two, and so on. Waiting in every round proves that the
    // relay still works after each bad datagram, not just after the last.
    ASSERT_TRUE(PumpUntil([&] { return static_cast<int>(P(1).events.size()) > round; }))
        << "round " << round;
    ++received;
  }
  close(sock);
  EXPECT_EQ(received, 20);
  EXPECT_GT(server->stats().datagramErrors, 0);
}

TEST_F(RoomServerTest, AClientPastItsRateIsCutBack) {
  StartServer();
  Join({"A", "B"});
  // No pumping between the calls, so the events reach the server as one burst instead of being
  // spread over time.
  for (int k = 0; k < 1000; ++k)
    P(0).service.RaiseEvent(9, k, ReceiverGroup::Others);
  PumpFor(0.5);
  EXPECT_GT(server->stats().rateLimited, 0);
  EXPECT_LT(P(1).events.size(), 1000u);
  // The burst of 400 goes through, less what joining took.
  EXPECT_GE(P(1).events.size(), 390u);
}

}  // namespace
}  // namespace gridline::testing
