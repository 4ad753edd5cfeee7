/*
 * Declares the options of the windowed game and turns them into one PlayArgs for RunPlay. Parsing
 * fills shared storage and the callback stores an action; when that action runs, it works on a
 * copy, adds the online settings and the values that were really given, and fills in a default
 * frame count. Output paths, language and the window build are then checked in that order, and
 * RunPlay starts once they have all passed.
 */
#include "app/gridline/play_command.hpp"

#include <CLI/CLI.hpp>

#include <memory>

#include "app/gridline/exit_codes.hpp"
#include "app/gridline/language_option.hpp"
#include "app/gridline/number_options.hpp"
#include "app/gridline/play_loop.hpp"
#include "app/gridline/settings_option.hpp"
#include "app/gridline/writable_path.hpp"
#include "platform/log/log.hpp"

namespace gridline {

void AddPlayCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                    Log& log, std::function<int()>& action) {
  CLI::App* play = app.add_subcommand(
      "play",
      "The game in a window: the garage, or with --track straight into a race that you drive "
      "(arrows or A and D steer, down or space brakes, P pause, S sound, M music, H shadows, C "
      "chase view, F11 full screen, Esc back)");
  auto args = std::make_shared<PlayArgs>();
  // -1 marks track and car as not given; both options accept 0 and up, so it cannot be typed.
  // Track 0 is a real choice, hence the tests with >= 0 below.
  auto track = std::make_shared<int>(-1);
  auto car = std::make_shared<int>(-1);
  AddIntOption(*play, "--track", *track, 0, 9, "Start a race on this track instead of the garage");
  AddIntOption(*play, "--car", *car, 0, 999,
               "The player's car of that race (default: the profile's)");
  play->add_flag("--autoplay", args->game.autoplay, "The player's car drives itself");
  AddIntOption(*play, "--laps", args->game.laps, 1, 99, "Laps of a race started with --track")
      ->capture_default_str();
  play->add_flag("--debug-overlays", args->game.debugOverlays,
                 "Show the AI's waypoint and probe lines and the exit and respawn buttons");
  AddLanguageOption(*play, args->lang);
  AddIntOption(*play, "--width", args->width, 320, 7680, "Window width in pixels")
      ->capture_default_str();
  AddIntOption(*play, "--height", args->height, 240, 4320, "Window height in pixels")
      ->capture_default_str();
  play->add_option("--shadows", args->shadows, "on or off: overrides the profile's shadow switch")
      ->check(CLI::IsMember({"on", "off"}));
  play->add_option("--screenshot", args->screenshot,
                   "Render --frames frames on the virtual clock and save the "
                   "last as this PNG");
  AddIntOption(*play, "--frames", args->frames, 1, 1000000,
               "Frames to run on the virtual clock, then close (default with --screenshot: 180)");
  // Every 64-bit value is a valid seed, so no number can mark a missing one; the count of
  // seedOption tells instead.
  auto seed = std::make_shared<std::uint64_t>(0);
  CLI::Option* seedOption = AddSeedOption(*play, "--seed", *seed,
                                          "Random seed (default: 1 with --frames, else the clock)");
  play->add_option("--stats", args->statsFile,
                   "Write the frame times (render and simulation), the last scene and where the "
                   "player's car went as JSON here when done");
  play->add_option("--input", args->inputScript,
                   "Play keys and clicks from this file into the window's event queue, by frame: "
                   "lines of \"FRAME key down|up NAME\", \"FRAME click|press|release X Y\", "
                   "\"FRAME type TEXT\" or \"FRAME quit\"");
  auto settingsPath = std::make_shared<std::string>();
  play->add_option("--settings", *settingsPath,
                   "A TOML file with an [online] table: the room server the garage's online "
                   "button reaches (server = \"HOST:PORT\") and the start delays");
  // The shared pointers are copied into both lambdas, since this function has returned by the time
  // the action runs.
  play->callback([&, args, track, car, seed, seedOption, settingsPath] {
    action = [&, args, track, car, seed, seedOption, settingsPath] {
      PlayArgs a = *args;
      const std::optional<OnlineSettings> online = LoadOnlineSettings(*settingsPath, log);
      if (!online) return kExitUsage;
      a.game.server = online->server;
      a.game.delays = online->delays;
      if (seedOption->count() > 0) a.seed = *seed;
      if (*track >= 0) a.game.track = *track;
      if (*car >= 0) a.game.car = *car;
      // --frames accepts 1 and up, so 0 means it was not given. --screenshot alone becomes 180
      // frames, which also puts RunPlay on its virtual clock; --screenshot with --frames 60 stays
      // at 60.
      if (!a.screenshot.empty() && a.frames == 0) a.frames = 180;
      // RunPlay writes these files at the end of its run, so a path that cannot be written is
      // reported now and not after all the frames.
      for (const std::string* path : {&a.screenshot, &a.statsFile}) {
        if (path->empty()) continue;
        if (std::string problem = CheckWritable(*path); !problem.empty()) {
          log.Error(problem);
          return kExitFailure;
        }
      }
      const std::optional<std::string> language = ChosenLanguage(a.lang, log);
      if (!language) return kExitUsage;
      // This comes after the option checks, so mistakes in them are reported even in a build
      // without the window.
      if (!WindowBuilt()) {
        log.Error(
            "this gridline was built without the window (SDL2, libepoxy, GLM and Dear ImGui "
            "were not found); run `make play`, which installs them");
        return kExitFailure;
      }
      return RunPlay(a, *language, profilePath, contentDir, log);
    };
  });
}

}  // namespace gridline
