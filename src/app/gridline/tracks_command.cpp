/*
 * Lists the tracks, writes one as an SVG map, or builds one track's scene and tests it.
 * AddTracksCommand's callbacks only store the chosen work in `action`; the Run functions load what
 * they need from the content directory when called. RunCheck alone starts an engine: it sets
 * CarDriver's static fields, loads the scene, runs a frame and then reads the result back through
 * CarDriver::instance.
 */
#include "app/gridline/tracks_command.hpp"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "app/gridline/exit_codes.hpp"
#include "content/car_catalog.hpp"
#include "content/car_holder_builder.hpp"
#include "content/content_files.hpp"
#include "content/game_scenes.hpp"
#include "content/track_loader.hpp"
#include "content/track_map_svg.hpp"
#include "content/track_scene_builder.hpp"
#include "content/track_scene_check.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"
#include "platform/text/terminal_text.hpp"
#include "race/car_driver.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

// Heights as printed: a few centimetres of curve overshoot below zero read as 0.
double Metres(float v) {
  // Without this, -0.04 would print as "-0.0" with one decimal.
  return std::fabs(v) < 0.05f ? 0.0 : static_cast<double>(v);
}

// Loads every track before printing, so a track that fails leaves its error and no half-written
// table.
int RunList(const std::string& contentDir, Log& log) {
  std::vector<Track> tracks;
  for (int n = 0; n < kTrackCount; ++n) {
    Result<Track> track = LoadTrack(TrackPath(contentDir, n), n);
    if (!track) {
      log.Error(track.error());
      return kExitUsage;
    }
    tracks.push_back(std::move(*track));
  }
  std::printf("%-3s %-22s %9s %11s %22s\n", "#", "name", "length", "waypoints", "height");
  for (const Track& t : tracks) {
    const TrackLayout& l = t.layout;
    char height[64];
    // The span is taken from the raw heights, not the printed ones. Heights of -0.04 and 12 give
    // "0.0 to 12.0 m (12.0)".
    std::snprintf(height, sizeof height, "%.1f to %.1f m (%.1f)", Metres(l.minHeight),
                  Metres(l.maxHeight), Metres(l.maxHeight - l.minHeight));
    // Built as one text first, so that the pair of counts can be right-aligned as a single column.
    char waypoints[32];
    std::snprintf(waypoints, sizeof waypoints, "%zu + %zu", l.lines[0].size(), l.lines[1].size());
    std::printf("%-3d %s %7.0f m %11s %22s\n", t.spec.number,
                PadToColumns(EscapeForTerminal(t.spec.name), 22).c_str(),
                static_cast<double>(l.centre.length()), waypoints, height);
  }
  return kExitOk;
}

int RunMap(const std::string& contentDir, int number, const std::string& out, Log& log) {
  Result<Track> track = LoadTrack(TrackPath(contentDir, number), number);
  if (!track) {
    log.Error(track.error());
    return kExitUsage;
  }
  // "-" is standard output, for a pipe into a viewer or a converter.
  if (out == "-") {
    // Flushed before the stream is tested, so a failed write shows in the exit code. No message is
    // printed here, as it would end up inside the SVG.
    std::cout << TrackMapSvg(*track) << std::flush;
    return std::cout ? kExitOk : kExitFailure;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << TrackMapSvg(*track);
  // Closing writes out what is still buffered, so the test has to come after it. A file that could
  // not be opened is caught by the same test.
  file.close();
  if (!file) {
    log.Error("cannot write " + out);
    return kExitFailure;
  }
  std::cout << "track " << number << " (" << EscapeForTerminal(track->spec.name) << ") written to "
            << EscapeForTerminal(out) << '\n';
  return kExitOk;
}

// The grid cars the race controller spawned.
int CarsOnGrid() {
  int count = 0;
  // Without a controller the count is 0, and empty entries in `cars` are not counted, so RunCheck
  // sees the shortfall.
  if (CarDriver* controller = CarDriver::instance.get()) {
    for (const ObjectRef& car : controller->cars)
      count += car ? 1 : 0;
  }
  return count;
}

// The check passes when the scene check finds no problem, the grid holds `totalCars` cars and no
// line of level Error was logged meanwhile. Every failure returns kExitUsage.
int RunCheck(const std::string& contentDir, int number, Log& log) {
  Result<Track> track = LoadTrack(TrackPath(contentDir, number), number);
  if (!track) {
    log.Error(track.error());
    return kExitUsage;
  }
  Result<CarCatalog> cars = LoadCarCatalog(CarCatalogPath(contentDir));
  if (!cars) {
    log.Error(cars.error());
    return kExitUsage;
  }
  // Both texts are copied here because the track is moved into the assets below.
  const std::string source = track->spec.source;
  const std::string name = track->spec.name;
  std::shared_ptr<const TrackAssets> assets = MakeTrackAssets(std::move(*track));
  // Whatever the scene's components complain about while it starts is a failed check too.
  log.StartCapture(true);
  Engine engine(log);
  // The cars a launch from the garage would leave, so the race controller fills the grid.
  BuildCarHolder(engine.activeScene(), *cars);
  // Static fields, so they are set before the scene loads and keep these values after the check.
  CarDriver::carPlayer = 0;
  CarDriver::online = false;
  CarDriver::startMulti = false;
  CarDriver::autoplay = true;
  const std::string scene = names::TrackSceneName(number);
  // The builder holds its own share of the assets, so they live as long as the registration does.
  engine.RegisterScene(scene, [assets](Scene& s) { BuildTrackScene(s, *assets); });
  engine.LoadSceneNow(scene);
  engine.Frame(kHeadlessFrameDelta);
  std::string problem = CheckTrackScene(engine.activeScene(), source);
  // Counted only when the scene check passed, so the first problem found is the one reported.
  if (problem.empty() && CarsOnGrid() != CarDriver::totalCars) {
    problem = source + ": the race controller put " + std::to_string(CarsOnGrid()) + " of " +
              std::to_string(CarDriver::totalCars) + " cars on the grid";
  }
  // The capture ends before `problem` is logged, which keeps that message out of the captured
  // lines.
  const std::vector<LogLine> lines = log.StopCapture();
  if (!problem.empty()) {
    log.Error(problem);
    return kExitUsage;
  }
  // Warnings do not fail the check; one Error line does, even with the scene and grid in order.
  for (const LogLine& line : lines) {
    if (line.level == LogLevel::Error) return kExitUsage;  // printed as it happened
  }
  const TrackLayout& l = assets->track.layout;
  std::cout << scene << " (" << EscapeForTerminal(name) << "): " << l.lines[0].size() << " + "
            << l.lines[1].size() << " waypoints, " << CarDriver::totalCars
            << " cars on the grid slots, lap gate, canvas: ok\n";
  return kExitOk;
}

}  // namespace

void AddTracksCommand(CLI::App& app, const std::string& contentDir, Log& log,
                      std::function<int()>& action) {
  struct Args {
    int number = 0;
    std::string out;
  };
  // `map` and `check` can share one Args because require_subcommand(1) lets just one of them
  // through per run.
  auto args = std::make_shared<Args>();

  CLI::App* list = app.add_subcommand(
      "tracks", "List the ten tracks: number, name, lap length, waypoints per line, height range");
  list->callback([&] { action = [&] { return RunList(contentDir, log); }; });

  CLI::App* track = app.add_subcommand("track", "Look at one track");
  track->require_subcommand(1);
  const std::string range = "Track number, 0 to " + std::to_string(kTrackCount - 1);

  CLI::App* map = track->add_subcommand("map", "Write a top view of track N as an SVG file");
  // The range is enforced while parsing, so RunMap gets a valid track number.
  map->add_option("N", args->number, range)->required()->check(CLI::Range(0, kTrackCount - 1));
  map->add_option("-o,--output", args->out, "SVG file to write; - for standard output")->required();
  map->callback([&, args] {
    action = [&, args] { return RunMap(contentDir, args->number, args->out, log); };
  });

  CLI::App* check = track->add_subcommand(
      "check", "Build track N's scene and check the objects the race finds by name");
  check->add_option("N", args->number, range)->required()->check(CLI::Range(0, kTrackCount - 1));
  check->callback(
      [&, args] { action = [&, args] { return RunCheck(contentDir, args->number, log); }; });
}

}  // namespace gridline
