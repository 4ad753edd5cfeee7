/*
 * Checks the decisions behind an online start: whether the wait has been long enough for the
 * players present, which grid slot a player takes from the master's list, and how many opponents
 * fill the rest. The parsers for view ids and server addresses are tested too. No room or engine
 * is set up, as the functions are handed their inputs as arguments.
 */
#include "online/race_start.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/online_settings.hpp"

namespace gridline {
namespace {

// By default two players start after 50 s, three after 40 s and four or more after 25 s. So 45 s
// is enough for three but not for two, and a lone player is still waiting after 3600 s.
TEST(StartRule, WaitsLongerTheFewerThePlayers) {
  struct Case {
    double waited;
    int ready;
    bool starts;
  };
  const StartDelays defaults;
  const std::vector<Case> cases = {
      {49.0, 2, false}, {50.01, 2, true}, {39.9, 3, false}, {40.01, 3, true},
      {24.9, 4, false}, {25.01, 4, true}, {25.01, 8, true}, {3600, 1, false},
      {30, 3, false},   {45, 3, true},    {45, 2, false},   {0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartRuleHolds(c.waited, c.ready, defaults), c.starts)
        << c.ready << " ready after " << c.waited << " s";
  }
  EXPECT_TRUE(StartRuleHolds(2.5, 2, {2, 1, 1})) << "the delays come from the settings";
}

// The slot is the index of the actor's last match in the list, so actor 4 in {4, 2, 4} gets 2. An
// actor not found gets 0, the same value as the first player.
TEST(StartEvent, GridSlotAndOpponentsFollowTheMastersList) {
  struct Case {
    std::vector<int> players;
    int actor;
    int slot;
  };
  const std::vector<Case> cases = {
      {{1, 2, 3, 0, 0, 0, 0, 0}, 3, 2},
      {{1, 2, 3, 0, 0, 0, 0, 0}, 1, 0},
      {{1, 2, 0, 0, 0, 0, 0, 0}, 5, 0},  // joined after the list was made
      {{4, 2, 4, 0, 0, 0, 0, 0}, 4, 2},  // listed twice: the last place
      {{}, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OwnGridSlot(c.players, c.actor), c.slot) << "actor " << c.actor;
  // Eight places less three players leave five opponents, and nine players give 0 rather than -1.
  EXPECT_EQ(OpponentsToSpawn(true, 3, 8), 5);
  EXPECT_EQ(OpponentsToSpawn(false, 3, 8), 0);
  EXPECT_EQ(OpponentsToSpawn(true, 8, 8), 0);
  EXPECT_EQ(OpponentsToSpawn(true, 9, 8), 0);
}

// The whole text must be a number that fits an int: spaces, trailing letters and overflow all give
// -1.
TEST(NameEvent, ViewIdsAreDecimalOrMinusOne) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"1001", 1001}, {"0", 0},   {"x12", -1}, {"12x", -1},         {"", -1},
      {" 7", -1},     {"7 ", -1}, {"-3", -3},  {"99999999999", -1}, {"0x10", -1},
  };
  for (const auto& [text, id] : cases)
    EXPECT_EQ(ParseDecimalId(text), id) << '"' << text << '"';
}

TEST(ServerAddress, HostAndPortOrNothing) {
  EXPECT_EQ(ParseServerAddress("127.0.0.1:5055")->port, 5055);
  EXPECT_EQ(ParseServerAddress("rooms.example.org:7000")->host, "rooms.example.org");
  for (const char* bad : {"127.0.0.1", ":5055", "host:", "host:0", "host:65536", "host:50x",
                          "ho st:5055", "a;rm -rf:1"})
    EXPECT_FALSE(ParseServerAddress(bad)) << bad;
}

}  // namespace
}  // namespace gridline
