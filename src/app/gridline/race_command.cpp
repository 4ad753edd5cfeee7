/*
 * Turns a `race` command line into one headless race and prints what came of it. AddRaceCommand
 * binds the options to a shared RaceArgs and, once the subcommand is parsed, only stores a closure
 * in `action`. When that runs, RunRace checks the arguments against the loaded content, merges the
 * touch and menu scripts into one RaceOptions, opens the profile and hands all of it to
 * RunHeadlessRace. The outcome is then judged in a fixed order: an unwritten sound file first,
 * next a failed save, last a race that did not end.
 */
#include "app/gridline/race_command.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/number_options.hpp"
#include "app/gridline/writable_path.hpp"
#include "content/game_scenes.hpp"
#include "garage/profile_keys.hpp"
#include "modes/headless_race.hpp"
#include "modes/race_fingerprint.hpp"
#include "modes/touch_script.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"
#include "race/car_driver.hpp"

namespace gridline {

namespace {

// The parser's targets. Parsing checks fixed limits only; whatever depends on the content, such as
// the number of cars or grid slots, is checked in RunRace.
struct RaceArgs {
  RaceOptions options;
  std::optional<int> car;  // none: the car last raced ("index" in the profile)
  int carText = 0;         // --car as parsed, before it is known to be given
  bool quiet = false;
  bool fingerprint = false;
  std::string player = "auto";
  std::string menu;  // a script of menu presses
};

// The board's texts are the screen's fixed-width fields; a terminal lines them up by columns,
// whatever the names hold (wide characters, escapes).
std::string TrimmedRight(std::string_view text) {
  // In an empty or all-blank text find_last_not_of returns npos, and npos + 1 wraps to 0, so the
  // result is empty. For "BOB  " it returns 2 and three characters are kept.
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

void PrintBoard(const RaceOutcome& out) {
  // The first two widths are the rows' widths plus the separating space: 19 for 18 columns, 15 for
  // 14. Change them together with the rows below.
  std::printf("%-19s%-15s %-10s %s\n", "PLACE DRIVER", "CAR", "TIME", "BONUS");
  for (const BoardRow& row : out.board) {
    // Padding is done before printf, because a width such as %-18s counts bytes and would misalign
    // names with multi-byte characters.
    std::printf("%s %s %s %s\n", FitToColumns(TrimmedRight(row.placeAndDriver), 18).c_str(),
                FitToColumns(TrimmedRight(row.car), 14).c_str(), PadToColumns(row.time, 10).c_str(),
                EscapeForTerminal(row.bonus).c_str());
  }
}

// Each car by grid slot, named as the board names them: laps completed, wall hits and contacts
// with other cars begun, respawns (of which moved), and the longest time it stood stuck.
void PrintCars(const RaceOutcome& out) {
  std::printf("\nGRID DRIVER          CAR             LAPS  WALL  CARS  RESPAWNS  MOVED  STUCK\n");
  for (std::size_t i = 0; i < out.cars.size(); ++i) {
    // `results` and `tallies` are read by the same index as `cars` but may be shorter; a car
    // without an entry gets blank names or a default tally instead of a read past the end.
    const bool known = i < out.results.size();
    const std::string driver = FitToColumns(known ? out.results[i].playername : "", 15);
    const std::string car = FitToColumns(known ? out.results[i].carname : "", 15);
    const CarTally t = i < out.tallies.size() ? out.tallies[i] : CarTally{};
    std::printf("%-4zu %s %s %-4d  %4d  %4d  %8d  %5d  %5.1f s\n", i + 1, driver.c_str(),
                car.c_str(), out.cars[i].lapsDone, t.wallHits, t.carContacts, t.respawns,
                t.respawnsMoved, static_cast<double>(t.longestStuck));
  }
}

// The player's car: --car, else the profile's "index", which another program or an older
// catalogue may have left outside today's cars.
int ChosenCar(std::optional<int> carArg, int carCount, const PrefsStore& prefs, Log& log) {
  // Returned without a range check, since RunRace has already refused a --car outside the
  // catalogue.
  if (carArg) return *carArg;
  const int stored = ReadInt(prefs, keys::kIndex);
  if (stored >= 0 && stored < carCount) return stored;
  // Only this race falls back: `prefs` is const here, so the stored value is not corrected. With
  // 10 cars, a stored 12 or -1 ends up here, while 9 is accepted above.
  log.Warning("profile key \"" + std::string(keys::kIndex.name) + "\" holds " +
              std::to_string(stored) + ", which is not one of the " + std::to_string(carCount) +
              " cars; racing car " + std::to_string(keys::kIndex.def));
  return keys::kIndex.def;
}

// Returns kExitUsage for bad arguments, scripts or content, kExitFailure when the sound file or
// the profile cannot be opened or written, and kExitTimeout when the race was stopped before its
// end.
int RunRace(const RaceArgs& args, const std::string& profilePath, const std::string& contentDir,
            Log& log) {
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;
  const int carCount = static_cast<int>(content->cars.cars.size());
  if (args.car && (*args.car < 0 || *args.car >= carCount)) {
    log.Error("--car " + std::to_string(*args.car) + ": must be 0 to " +
              std::to_string(carCount - 1));
    return kExitUsage;
  }
  // The track number is used as an index unchecked, which relies on the parser having limited it
  // to 0 to kTrackCount - 1. The parser's limit for --cars is the same for every track, so the
  // real one is applied here: a track with 6 slots refuses 7 cars.
  const int slots = static_cast<int>(
      content->tracks[static_cast<std::size_t>(args.options.track)]->track.layout.grid.size());
  if (args.options.cars > slots) {
    log.Error("--cars " + std::to_string(args.options.cars) + ": track " +
              std::to_string(args.options.track) + " has " + std::to_string(slots) + " grid slots");
    return kExitUsage;
  }
  // A copy, because `args` is const; the scripts and the chosen car are filled in for this run
  // alone.
  RaceOptions options = args.options;
  if (args.player.starts_with("scripted:")) {
    // "scripted:" is 9 characters long, so the rest is the file's path.
    Result<TouchScript> script = LoadTouchScript(args.player.substr(9));
    if (!script) {
      log.Error("--player: " + script.error());
      return kExitUsage;
    }
    // The presses must be copied out before the script is moved into `player`; afterwards its
    // contents can no longer be relied on.
    options.presses = script->presses;
    options.player = std::move(*script);
  } else if (args.player != "auto") {
    log.Error("--player \"" + args.player + "\": expected auto or scripted:FILE");
    return kExitUsage;
  }
  if (!args.menu.empty()) {
    Result<TouchScript> menu = LoadTouchScript(args.menu);
    if (!menu) {
      log.Error("--menu: " + menu.error());
      return kExitUsage;
    }
    // Only the presses of this script are merged below, so touches in it would be dropped without
    // a word if they were let through.
    if (!menu->steps.empty()) {
      log.Error("--menu " + args.menu +
                ": only \"SECONDS press BUTTON\" lines here; touches go in --player scripted:FILE");
      return kExitUsage;
    }
    // The menu's presses join any from the player's script and the whole list is put in time
    // order. The sort is stable, so at equal times the player's script goes first: presses at 1
    // and 5 merged with menu presses at 3 and 5 give 1, 3, 5 (player), 5 (menu).
    options.presses.insert(options.presses.end(), menu->presses.begin(), menu->presses.end());
    std::stable_sort(options.presses.begin(), options.presses.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
  }
  // Every check of the command line first, so a mistake leaves the disk as it was; the audio
  // path's check creates its file.
  if (!args.options.audioOut.empty()) {
    if (std::string problem = CheckWritable(args.options.audioOut); !problem.empty()) {
      log.Error("--audio-out " + problem);
      return kExitFailure;
    }
  }
  if (profilePath.empty()) {
    log.Error("no profile path (no home directory?); pass --profile PATH");
    return kExitFailure;
  }
  Result<PrefsStore> opened = PrefsStore::Open(profilePath, log);
  if (!opened) {
    log.Error(opened.error());
    return kExitFailure;
  }
  PrefsStore& prefs = *opened;

  // Chosen only now because the fallback needs the opened profile.
  options.car = ChosenCar(args.car, carCount, prefs, log);

  const RaceOutcome out = RunHeadlessRace(content, prefs, log, options);
  if (!options.audioOut.empty() && !out.audioWritten) {
    log.Error("--audio-out " + options.audioOut + ": the file could not be written");
    return kExitFailure;
  }
  PrintBoard(out);
  // Tested before `ended`, so a race that was both stopped and not saved exits with kExitFailure,
  // not kExitTimeout. The board is already printed in either case.
  if (!out.profileSaved) {
    // One save, one result: closing must not write the payout after all once we said it failed.
    prefs.AbandonUnsavedChanges();
    log.Error(std::string(out.ended ? "the payout" : "the race's changes") +
              " could not be saved to the profile \"" + profilePath +
              "\" (see above); it keeps its earlier values");
    return kExitFailure;
  }
  if (!out.ended) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.0f", static_cast<double>(out.raceSeconds));
    log.Error(std::string("stopped after ") + seconds +
              " s of race time (--max-time): fewer than four cars finished, so the race could "
              "not end by itself");
    return kExitTimeout;
  }
  // Printed ahead of the --quiet return, so the two flags can be combined: the board, then the
  // hash.
  if (args.fingerprint)
    std::printf("fingerprint: %s\n", FingerprintText(RaceFingerprint(out)).c_str());
  if (args.quiet) return kExitOk;
  PrintCars(out);
  int wallHits = 0, respawns = 0, moved = 0;
  for (const CarTally& t : out.tallies) {
    wallHits += t.wallHits;
    respawns += t.respawns;
    moved += t.respawnsMoved;
  }
  std::printf("\ncar contacts: %llu\n", static_cast<unsigned long long>(out.carContacts));
  std::printf("wall hits: %d\nrespawns: %d (%d moved the car)\n", wallHits, respawns, moved);
  if (args.options.debugOverlays)
    std::printf("debug lines in the last frame: %zu\n", out.debugLines);
  std::printf("payout: cred %d -> %d, score %d -> %d\n", out.credBefore, out.credAfter,
              out.scoreBefore, out.scoreAfter);
  if (out.playerCar) std::printf("player's car: %s\n", DescribeTuning(*out.playerCar).c_str());
  // A wall time of 0 gives a ratio of 0 rather than a division by zero. 120 s simulated in 0.5 s
  // prints as 240x.
  const double ratio = out.wallSeconds > 0 ? out.raceSeconds / out.wallSeconds : 0;
  std::printf("race: %.1f s simulated in %.2f s wall clock (%.0fx real time)\n",
              static_cast<double>(out.raceSeconds), out.wallSeconds, ratio);
  return kExitOk;
}

}  // namespace

// `profilePath`, `contentDir`, `log` and `action` are captured by reference and must outlive both
// the parsing and the call of `action`. The options write into `args` after this function has
// returned; the callback's copy of the shared pointer keeps it alive.
void AddRaceCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                    Log& log, std::function<int()>& action) {
  CLI::App* race = app.add_subcommand(
      "race",
      "Run one offline race headless, the player's car driven by its AI, from the countdown to "
      "the payout; print the results board, the payout and the simulation speed");
  auto args = std::make_shared<RaceArgs>();
  AddIntOption(*race, "--track", args->options.track, 0, kTrackCount - 1, "Track number")
      ->capture_default_str();
  auto* car = AddCarOption(*race, args->carText);
  AddSeedOption(*race, "--seed", args->options.seed, "Random seed: one seed, one race")
      ->capture_default_str();
  AddIntOption(*race, "--laps", args->options.laps, 1, 99, "Laps of the race")
      ->capture_default_str();
  // A race ends at its fourth finisher, so fewer cars could never end one.
  AddIntOption(*race, "--cars", args->options.cars, 4, CarDriver::kMaxGridCars,
               "Cars on the grid, the player's among them, up to the track's grid slots (the "
               "shipped tracks have 8)")
      ->capture_default_str();
  AddSecondsOption(*race, "--max-time", args->options.maxSeconds, 1, 24 * 3600,
                   "Seconds of race time after which a race that has not ended is stopped "
                   "(exit code 3)")
      ->capture_default_str();
  // The leading "!" makes the flag store false when it is given; without it the option's default
  // stays.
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
  race->add_flag("--fingerprint", args->fingerprint,
                 "Also print one hash of the board and of every car's final pose and velocity: "
                 "two builds that race alike print the same");
  race->callback([&, args, car] {
    // The count tells a given `--car 0` from no --car at all, as `carText` is 0 in both cases.
    // Left empty, `args->car` makes ChosenCar ask the profile.
    if (car->count() > 0) args->car = args->carText;
    action = [&, args] { return RunRace(*args, profilePath, contentDir, log); };
  });
}

}  // namespace gridline
