#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modes/race_tally.hpp"
#include "platform/base/result.hpp"

namespace gridline {

struct RaceOutcome;

// Who drives the player's car (grid slot 0) in a batch race.
enum class BatchPlayer {
  Ai,    // its own AI, as in `gridline race`
  Idle,  // a player who touches nothing
};
std::string_view BatchPlayerName(BatchPlayer player);  // "ai", "idle"

// One race of a batch.
struct BatchRaceKey {
  int track = 0;
  std::uint64_t seed = 1;
  BatchPlayer player = BatchPlayer::Ai;
};

// One car of a batch race, by grid slot.
struct BatchCar {
  std::string templateName;  // the car template it was spawned from ("Hornet")
  int place = 0;             // 1 to 8: its row in the results' finishing order
  bool ranked = false;       // finished before the race ended (else the board says UNRANKED)
  float finishSeconds = 0;   // s on the race clock at its finish; ranked only
  CarTally tally;
};

// What a batch keeps of one race: small enough to send from a worker process, enough for every
// figure of the report.
struct BatchRaceResult {
  BatchRaceKey key;
  bool ok = true;                  // false: the race's process failed, and only `failure` says more
  std::string failure;             // "killed by signal 11 (Segmentation fault)"
  bool ended = false;              // the race paid out by itself (else it hit the race time limit)
  float raceSeconds = 0;           // s from the track's load to the payout (or the stop)
  std::vector<BatchCar> cars;      // by grid slot: cars[0] is the player's
  std::vector<TallyEvent> events;  // wall hits and respawns, in race order
};

// The batch's view of a finished race.
BatchRaceResult SummariseRace(const BatchRaceKey& key, const RaceOutcome& outcome);

// A result as text and back, exactly: floats keep every bit, so a report made from decoded
// results is the report of the races themselves.
std::string EncodeRaceResult(const BatchRaceResult& result);
Result<BatchRaceResult> DecodeRaceResult(std::string_view text);

}  // namespace gridline
