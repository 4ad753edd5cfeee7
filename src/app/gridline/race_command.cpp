#include "app/gridline/race_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/gridline/exit_codes.hpp"
#include "content/game_scenes.hpp"
#include "garage/profile_keys.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/car_driver.hpp"
#include "race/headless_race.hpp"
#include "race/touch_script.hpp"

namespace gridline {

namespace {

struct RaceArgs {
  RaceOptions options;
  int car = -1;  // -1: the car last raced ("index" in the profile)
  bool quiet = false;
  bool verbose = false;
  std::string player = "auto";
  std::string menu;  // a script of menu presses
};

void PrintBoard(const RaceOutcome& out) {
  std::printf("%-19s%-15s %-10s %s\n", "PLACE DRIVER", "CAR", "TIME", "BONUS");
  for (const BoardRow& row : out.board) {
    std::printf("%s%s%-10s %s\n", row.placeAndDriver.c_str(), row.car.c_str(), row.time.c_str(),
                row.bonus.c_str());
  }
}

int RunRace(const RaceArgs& args, const std::string& profilePath, const std::string& contentDir,
            Log& log) {
  // The race's diagnostic lines (grid slots found, smoothing, respawns) only on request.
  if (!args.verbose) log.SetMinLevel(LogLevel::Warning);
  ContentResult<GameContent> loaded = LoadGameContent(contentDir);
  if (!loaded) {
    log.Error(loaded.error);
    return kExitUsage;
  }
  auto content = std::make_shared<const GameContent>(std::move(*loaded));
  if (profilePath.empty()) {
    log.Error("race: no profile path (no home directory?); pass --profile PATH");
    return kExitUsage;
  }
  PrefsOpenResult opened = PrefsStore::Open(profilePath, log);
  if (!opened) {
    log.Error(opened.error);
    return kExitFailure;
  }
  PrefsStore& prefs = *opened.store;

  RaceOptions options = args.options;
  if (args.player.starts_with("scripted:")) {
    TouchScriptResult script = LoadTouchScript(args.player.substr(9));
    if (!script.script) {
      log.Error("race: --player: " + script.error);
      return kExitUsage;
    }
    options.presses = script.script->presses;
    options.player = std::move(script.script);
  } else if (args.player != "auto") {
    log.Error("race: --player \"" + args.player + "\": expected auto or scripted:FILE");
    return kExitUsage;
  }
  if (!args.menu.empty()) {
    TouchScriptResult menu = LoadTouchScript(args.menu);
    if (!menu.script) {
      log.Error("race: --menu: " + menu.error);
      return kExitUsage;
    }
    if (!menu.script->steps.empty()) {
      log.Error("race: --menu " + args.menu +
                ": only \"SECONDS press BUTTON\" lines here; touches go in --player scripted:FILE");
      return kExitUsage;
    }
    options.presses.insert(options.presses.end(), menu.script->presses.begin(),
                           menu.script->presses.end());
    std::stable_sort(options.presses.begin(), options.presses.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
  }
  const int carCount = static_cast<int>(content->cars.cars.size());
  options.car = args.car >= 0 ? args.car : prefs.GetInt(keys::kIndex.name, keys::kIndex.def);
  if (options.car >= carCount) {
    log.Error("race: --car " + std::to_string(options.car) + " is out of range (0 to " +
              std::to_string(carCount - 1) + ")");
    return kExitUsage;
  }

  const RaceOutcome out = RunHeadlessRace(content, prefs, log, options);
  if (!options.audioOut.empty() && !out.audioWritten) {
    log.Error("race: --audio-out " + options.audioOut + ": the file could not be written");
    return kExitFailure;
  }
  PrintBoard(out);
  if (!out.profileSaved) {
    // One save, one result: closing must not write the payout after all once we said it failed.
    prefs.AbandonUnsavedChanges();
    log.Error("race: the payout could not be saved to the profile \"" + profilePath +
              "\" (see above); it keeps its earlier credits and score");
    return kExitFailure;
  }
  if (!out.ended) {
    std::fprintf(stderr,
                 "race: stopped after %.0f s of race time (--max-time): fewer than four cars "
                 "finished, so the race could not end by itself\n",
                 static_cast<double>(out.raceSeconds));
    return kExitTimeout;
  }
  if (args.quiet) return kExitOk;
  std::printf("\nlaps done:");
  for (const RaceCarSummary& car : out.cars)
    std::printf(" %s %d", car.name.c_str(), car.lapsDone);
  std::printf("\ncar contacts: %llu\n", static_cast<unsigned long long>(out.carContacts));
  if (args.options.debugOverlays)
    std::printf("debug lines in the last frame: %zu\n", out.debugLines);
  std::printf("payout: cred %d -> %d, score %d -> %d\n", out.credBefore, out.credAfter,
              out.scoreBefore, out.scoreAfter);
  const double ratio = out.wallSeconds > 0 ? out.raceSeconds / out.wallSeconds : 0;
  std::printf("race: %.1f s simulated in %.2f s wall clock (%.0fx real time)\n",
              static_cast<double>(out.raceSeconds), out.wallSeconds, ratio);
  return kExitOk;
}

}  // namespace

void AddRaceCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                    Log& log, std::function<int()>& action) {
  CLI::App* race = app.add_subcommand(
      "race",
      "Run one offline race headless, the player's car driven by its AI, from the countdown to "
      "the payout; print the results board, the payout and the simulation speed");
  auto args = std::make_shared<RaceArgs>();
  race->add_option("--track", args->options.track, "Track number")
      ->check(CLI::Range(0, kTrackCount - 1))
      ->capture_default_str();
  race->add_option("--car", args->car,
                   "Car index of the player's car (default: the profile's \"index\")")
      ->check(CLI::NonNegativeNumber);
  race->add_option("--seed", args->options.seed, "Random seed: one seed, one race")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  race->add_option("--laps", args->options.laps, "Laps of the race")
      ->check(CLI::Range(1, 99))
      ->capture_default_str();
  race->add_option("--max-time", args->options.maxSeconds,
                   "Seconds of race time after which a race that has not ended is stopped "
                   "(exit code 3)")
      ->check(CLI::Range(1.0f, 24 * 3600.0f))
      ->capture_default_str();
  race->add_flag("!--no-avoidance", args->options.obstacleAvoidance,
                 "Turn off the AI drivers' obstacle avoidance (the probes that steer them past "
                 "other cars)");
  race->add_option("--player", args->player,
                   "Who drives the player's car: auto (its AI) or scripted:FILE (timed touches: "
                   "lines of \"SECONDS left|right|brake|none ...\")")
      ->capture_default_str();
  race->add_option("--audio-out", args->options.audioOut,
                   "Write the race's sound (music, engines, tyres, impacts) to this WAV file");
  race->add_option("--menu", args->menu,
                   "Press the in-race menu's buttons at given times: lines of \"SECONDS press "
                   "pause|sound|music|shadow\"");
  race->add_flag("--debug-overlays", args->options.debugOverlays,
                 "Record the AI's waypoint and probe lines every frame (for the window to draw)");
  race->add_flag("--quiet", args->quiet, "Print only the results board");
  race->add_flag("--verbose", args->verbose, "Also print the race's diagnostic log lines");
  race->callback(
      [&, args] { action = [&, args] { return RunRace(*args, profilePath, contentDir, log); }; });
}

}  // namespace gridline
