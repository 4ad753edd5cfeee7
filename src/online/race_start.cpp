/*
 * Holds the arithmetic of the race start as functions without shared state, so each result depends
 * on its arguments alone.
 */
#include "online/race_start.hpp"

#include <algorithm>
#include <charconv>

namespace gridline {

bool StartRuleHolds(double waited, int ready, const StartDelays& delays) {
  // With the default delays, 3 ready players start at 45 s (45 > 40), while 2 must wait until past
  // 50.
  return (waited > delays.two && ready >= 2) || (waited > delays.three && ready >= 3) ||
         (waited > delays.four && ready >= 4);
}

int OwnGridSlot(const std::vector<int>& players, int localActor) {
  int slot = 0;
  for (std::size_t i = 0; i < players.size(); ++i)
    if (players[i] == localActor) slot = static_cast<int>(i);
  return slot;
}

int OpponentsToSpawn(bool isMaster, int roomPlayers, int gridSlots) {
  // Clamped at 0 when players outnumber slots; 8 slots and 3 players give 5.
  return isMaster ? std::max(0, gridSlots - roomPlayers) : 0;
}

int ParseDecimalId(const std::string& text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return -1;
  return value;
}

}  // namespace gridline
