#pragma once

#include <string>
#include <vector>

namespace gridline {

// How long the master waits, from its last readiness request, before it starts with so many
// ready players (s).
struct StartDelays {
  int two = 50;
  int three = 40;
  int four = 25;
};

// Whether the master starts the race `waited` seconds after its readiness request with
// `ready` players collected: past the delay for 2, 3, or 4 and more.
bool StartRuleHolds(double waited, int ready, const StartDelays& delays);

// The local player's grid slot in the master's list of ready players: the last place it
// stands, 0 when it is not there.
int OwnGridSlot(const std::vector<int>& players, int localActor);

// The AI opponents a device spawns to fill the grid: the master the empty slots, others none.
int OpponentsToSpawn(bool isMaster, int roomPlayers, int gridSlots);

// A decimal number as the name event writes it; -1 for anything else or out of range.
int ParseDecimalId(const std::string& text);

}  // namespace gridline
