#include "modes/batch_runner.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <system_error>

#include "content/game_scenes.hpp"
#include "modes/headless_race.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/process/child_processes.hpp"

namespace gridline {

namespace {

// Runs in the worker process: one race on a fresh profile, as text for the parent.
std::string RunOne(const std::shared_ptr<const GameContent>& content, const BatchOptions& options,
                   const BatchRaceKey& key, std::size_t index, Log& log) {
  const std::filesystem::path folder = options.scratch / ("race-" + std::to_string(index));
  std::string text;
  {
    Result<PrefsStore> prefs = PrefsStore::Open(folder / "profile.db", log);
    if (!prefs) throw std::runtime_error(prefs.error());
    RaceOptions race;
    race.track = key.track;
    race.seed = key.seed;
    race.laps = options.laps;
    race.maxSeconds = options.maxSeconds;
    race.car = 0;
    if (key.player == BatchPlayer::Idle) race.player = TouchScript{};
    BatchRaceResult result = SummariseRace(key, RunHeadlessRace(content, *prefs, log, race));
    // Where an idle player's car hits the walls says nothing about the track, and the report
    // reads the events of the other races only: not sent, so a big batch stays small.
    if (key.player == BatchPlayer::Idle) result.events.clear();
    text = EncodeRaceResult(result);
  }
  // The profile is closed; nothing of it is needed again.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return text;
}

// The parent's view of one worker's run.
BatchRaceResult Collect(const BatchRaceKey& key, const ChildJobResult& run) {
  BatchRaceResult failed;
  failed.key = key;
  failed.ok = false;
  if (!run.ok) {
    failed.failure = run.failure;
    return failed;
  }
  Result<BatchRaceResult> decoded = DecodeRaceResult(run.output);
  if (!decoded) {
    failed.failure = decoded.error();
    return failed;
  }
  const BatchRaceKey& got = decoded->key;
  if (got.track != key.track || got.seed != key.seed || got.player != key.player) {
    failed.failure = "the worker sent back another race's result";
    return failed;
  }
  return std::move(*decoded);
}

}  // namespace

std::vector<BatchRaceKey> BatchRaces(const BatchOptions& options) {
  std::vector<BatchRaceKey> keys;
  for (int track : options.tracks) {
    for (std::uint64_t seed : options.seeds) {
      keys.push_back({track, seed, BatchPlayer::Ai});
      keys.push_back({track, seed, BatchPlayer::Idle});
    }
  }
  return keys;
}

std::vector<BatchRaceResult> RunBatch(
    std::shared_ptr<const GameContent> content, const BatchOptions& options, Log& log,
    const std::function<void(std::size_t done, std::size_t total)>& onDone) {
  const std::vector<BatchRaceKey> keys = BatchRaces(options);
  // Whatever this process has buffered is printed once, not again by every worker.
  std::fflush(stdout);
  std::fflush(stderr);
  std::vector<BatchRaceResult> results(keys.size());
  std::size_t done = 0;
  ChildProcessOptions processes;
  processes.maxParallel = std::max<std::size_t>(options.jobs, 1);
  // Each race's text is decoded as it arrives and dropped, so a big batch holds its results
  // once, not twice.
  RunInChildProcesses(
      keys.size(), [&](std::size_t i) { return RunOne(content, options, keys[i], i, log); },
      processes,
      [&](std::size_t i, ChildJobResult& run) {
        results[i] = Collect(keys[i], run);
        run.output = std::string();
        if (onDone) onDone(++done, keys.size());
      });
  return results;
}

}  // namespace gridline
