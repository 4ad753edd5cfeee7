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
    text = EncodeRaceResult(SummariseRace(key, RunHeadlessRace(content, *prefs, log, race)));
  }
  // The profile is closed; nothing of it is needed again.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return text;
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
  std::size_t done = 0;
  ChildProcessOptions processes;
  processes.maxParallel = std::max<std::size_t>(options.jobs, 1);
  const std::vector<ChildJobResult> runs = RunInChildProcesses(
      keys.size(), [&](std::size_t i) { return RunOne(content, options, keys[i], i, log); },
      processes,
      [&](std::size_t, const ChildJobResult&) {
        if (onDone) onDone(++done, keys.size());
      });

  std::vector<BatchRaceResult> results;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    BatchRaceResult failed;
    failed.key = keys[i];
    failed.ok = false;
    if (!runs[i].ok) {
      failed.failure = runs[i].failure;
      results.push_back(std::move(failed));
      continue;
    }
    Result<BatchRaceResult> decoded = DecodeRaceResult(runs[i].output);
    if (!decoded) {
      failed.failure = decoded.error();
      results.push_back(std::move(failed));
      continue;
    }
    const BatchRaceKey& got = decoded->key;
    if (got.track != keys[i].track || got.seed != keys[i].seed || got.player != keys[i].player) {
      failed.failure = "the worker sent back another race's result";
      results.push_back(std::move(failed));
      continue;
    }
    results.push_back(std::move(*decoded));
  }
  return results;
}

}  // namespace gridline
