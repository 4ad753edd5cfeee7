#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "modes/batch_race.hpp"

namespace gridline {

struct GameContent;
class Log;

struct BatchOptions {
  std::vector<int> tracks;  // each checked by the caller: 0 to 9
  std::vector<std::uint64_t> seeds;
  int laps = 3;
  float maxSeconds = 20 * 60;     // race time after which a race that cannot end is stopped
  std::size_t jobs = 1;           // races run at once, each in a process of its own
  std::filesystem::path scratch;  // an existing folder for the races' fresh profiles
};

// Every race of a batch, in the report's order: by track, then seed, the AI player's race
// before the idle player's.
std::vector<BatchRaceKey> BatchRaces(const BatchOptions& options);

// Runs the races of BatchRaces(options), at most `options.jobs` at a time, each in a worker
// process forked from this one (so `content` is loaded once and shared) with the player's car 0
// on a profile of its own, as new, under `options.scratch`. A race whose process fails comes
// back with ok false and the reason; the others go on. `onDone(done, total)` is called here as
// each race ends. The results are in BatchRaces' order, whatever order the races finish in.
std::vector<BatchRaceResult> RunBatch(
    std::shared_ptr<const GameContent> content, const BatchOptions& options, Log& log,
    const std::function<void(std::size_t done, std::size_t total)>& onDone = {});

}  // namespace gridline
