// Online races end to end on 127.0.0.1: gridline-roomd and headless `gridline online` players,
// each a process of its own on the wall clock, with the start delays cut short by a settings
// file. Every process is killed when its test ends.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/spawned_process.hpp"
#include "support/temp_dir.hpp"

namespace gridline::testing {
namespace {

class OnlineCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    // Players race on the wall clock: slowed several times over, they would fall behind it.
    // The room code runs under the sanitizers in the loopback tests.
    GTEST_SKIP() << "wall-clock races are not run under the sanitizers";
#endif
    roomd = std::make_unique<SpawnedProcess>(
        GRIDLINE_ROOMD_BIN,
        std::vector<std::string>{"--host", "127.0.0.1", "--port", "0", "--timeout-ms", "2000"},
        dir.path() / "roomd.out", dir.path() / "roomd.err");
    ASSERT_TRUE(roomd->started());
    // The server prints the port it was given once it listens.
    const std::regex listening("listening on [0-9.]+:([0-9]+)");
    std::smatch m;
    for (int k = 0; k < 100 && port.empty(); ++k) {
      const std::string out = roomd->out();
      if (std::regex_search(out, m, listening)) port = m[1];
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(port.empty()) << roomd->err();
    std::ofstream(dir.path() / "settings.toml")
        << "[online]\nserver = \"127.0.0.1:" << port
        << "\"\ngame_delay_2 = 8\ngame_delay_3 = 6\ngame_delay_4 = 4\n";
  }

  SpawnedProcess& Player(const std::string& name, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--profile",
                                     (dir.path() / (name + ".db")).string(),
                                     "online",
                                     "--settings",
                                     (dir.path() / "settings.toml").string(),
                                     "--name",
                                     name,
                                     "--laps",
                                     "1"};
    args.insert(args.end(), more.begin(), more.end());
    players.push_back(std::make_unique<SpawnedProcess>(
        GRIDLINE_BIN, args, dir.path() / (name + ".out"), dir.path() / (name + ".err")));
    return *players.back();
  }

  // The players' names in the order the board lists them.
  static std::vector<std::string> PlayerOrder(const std::string& out) {
    std::vector<std::string> order;
    const std::regex row("\\n[0-9]+ +(Pilot[0-9])");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator();
         ++it)
      order.push_back((*it)[1]);
    return order;
  }

  TempDir dir{"gridline-online-test"};
  std::unique_ptr<SpawnedProcess> roomd;
  std::string port;
  std::vector<std::unique_ptr<SpawnedProcess>> players;
};

// Three players meet, the master fills the grid, everyone races eight cars to the board, and
// the boards agree; a fourth who comes after the start stays on the training lap.
TEST_F(OnlineCliTest, ThreePlayersRaceToBoardsThatAgree) {
  for (const char* name : {"Pilot1", "Pilot2", "Pilot3"}) {
    Player(name, {"--max-time", "300"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  std::this_thread::sleep_for(std::chrono::seconds(20));  // the race has started
  SpawnedProcess& late = Player("Pilot4", {"--max-time", "30"});
  ASSERT_EQ(late.Wait(60), 3) << late.err();
  EXPECT_NE(late.out().find("message: Training Lap While Network Players Joins Race"),
            std::string::npos)
      << late.out();
  EXPECT_NE(late.err().find("did not start"), std::string::npos) << late.err();

  std::vector<std::vector<std::string>> orders;
  for (std::size_t k = 0; k < 3; ++k) {
    SpawnedProcess& p = *players[k];
    ASSERT_EQ(p.Wait(300), 0) << p.out() << p.err();
    const std::string out = p.out();
    EXPECT_NE(out.find("cars in the race: 8"), std::string::npos) << out;
    EXPECT_EQ(out.find("room: room-1, actor " + std::to_string(k + 1) +
                       (k == 0 ? " (master)" : "\n")) != std::string::npos,
              true)
        << out;
    orders.push_back(PlayerOrder(out));
    ASSERT_EQ(orders.back().size(), 3u) << out;
  }
  EXPECT_EQ(orders[0], orders[1]);
  EXPECT_EQ(orders[0], orders[2]);
}

// The master and a client die mid-race: a new master takes over, the others are told who left
// and still finish.
TEST_F(OnlineCliTest, KilledPlayersLeaveTheOthersToFinish) {
  for (const char* name : {"Pilot1", "Pilot2", "Pilot3", "Pilot4"}) {
    Player(name, {"--max-time", "300", "--until", "finish"});
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
  }
  std::this_thread::sleep_for(std::chrono::seconds(30));  // started 4 s after the last joined
  players[0]->Kill();                                     // the master
  // Apart, so each departure has the message line to itself for a while.
  std::this_thread::sleep_for(std::chrono::seconds(6));
  players[3]->Kill();
  for (std::size_t k : {1u, 2u}) {
    SpawnedProcess& p = *players[k];
    ASSERT_EQ(p.Wait(300), 0) << p.out() << p.err();
    const std::string out = p.out();
    EXPECT_NE(out.find("message: Master player Pilot1 left room"), std::string::npos) << out;
    EXPECT_NE(out.find("message: Pilot4 left room"), std::string::npos) << out;
    EXPECT_NE(out.find("finished: yes"), std::string::npos) << out;
  }
  EXPECT_NE(players[1]->out().find("became the room's master"), std::string::npos)
      << "the lowest actor left takes over";
}

}  // namespace
}  // namespace gridline::testing
