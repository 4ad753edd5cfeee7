#pragma once

#include "race/race_statics.hpp"

namespace gridline::testing {

// Every static of the game as the program starts with it, from construction to destruction: a
// test that holds one neither sees what an earlier test left nor leaves anything behind.
struct RaceStaticsReset {
  RaceStaticsReset() { ResetRaceStatics(); }
  ~RaceStaticsReset() { ResetRaceStatics(); }
  RaceStaticsReset(const RaceStaticsReset&) = delete;
  RaceStaticsReset& operator=(const RaceStaticsReset&) = delete;
};

}  // namespace gridline::testing
