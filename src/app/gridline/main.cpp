// gridline: the game's command-line front end. Each command lives in its own file and adds itself
// to the app through an Add*Command function; main parses, reports mistakes in one style and runs
// the chosen command.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/gridline/batch_command.hpp"
#include "app/gridline/career_command.hpp"
#include "app/gridline/cars_command.hpp"
#include "app/gridline/command_line.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/garage_command.hpp"
#include "app/gridline/online_command.hpp"
#include "app/gridline/play_command.hpp"
#include "app/gridline/profile_command.hpp"
#include "app/gridline/race_command.hpp"
#include "app/gridline/tracks_command.hpp"
#include "content/content_files.hpp"
#include "platform/files/executable_path.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

int main(int argc, char** argv) {
  gridline::Log log;
  CLI::App app{"Gridline: a 3D car-racing game.", "gridline"};
  // Global options may come before or after the command: `gridline race --profile X`.
  app.fallthrough();
  // Leftovers are reported by ReportLeftovers, which knows which command they came with.
  app.allow_extras();
  app.set_version_flag("--version", std::string("gridline ") + GRIDLINE_VERSION,
                       "Print the version and exit");
  std::string profilePath = gridline::DefaultProfilePath().string();
  // Given twice, the last one counts, as a later option overrides an alias or a script's default.
  app.add_option("--profile", profilePath, "The player profile file to use")
      ->capture_default_str()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // The help shows the folder the search finds; the commands get the one chosen after the parse.
  std::string contentDir = gridline::DefaultContentDir().string();
  CLI::Option* contentOption =
      app.add_option("--content", contentDir,
                     "The folder with cars.json and tracks/ (default: $GRIDLINE_CONTENT, else the "
                     "one beside the program)")
          ->capture_default_str()
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  bool verbose = false;
  app.add_flag("--verbose", verbose, "Also print the diagnostic log lines (info level)");
  app.require_subcommand(0, 1);

  std::function<int()> action;
  gridline::AddProfileCommand(app, profilePath, contentDir, log, action);
  gridline::AddTracksCommand(app, contentDir, log, action);
  gridline::AddCarsCommand(app, contentDir, log, action);
  gridline::AddRaceCommand(app, profilePath, contentDir, log, action);
  gridline::AddGarageCommand(app, profilePath, contentDir, log, action);
  gridline::AddPlayCommand(app, profilePath, contentDir, log, action);
  gridline::AddCareerCommand(app, profilePath, contentDir, log, action);
  gridline::AddOnlineCommand(app, profilePath, contentDir, log, action);
  gridline::AddBatchCommand(app, contentDir, log, action);
  gridline::AddHelpCommand(app, action);
  gridline::SetFooterEverywhere(app, gridline::kExitCodeHelp);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();  // the chosen command's help
    return gridline::kExitOk;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << '\n';
    return gridline::kExitOk;
  } catch (const CLI::ParseError& e) {
    return gridline::ReportParseError(app, e);
  }
  if (int leftover = gridline::ReportLeftovers(app); leftover != gridline::kExitOk) return leftover;
  if (!action) {
    std::cout << app.help();
    return gridline::kExitOk;
  }
  log.SetPrefix(gridline::CommandPath(app));
  log.SetMinLevel(verbose ? gridline::LogLevel::Info : gridline::LogLevel::Warning);
  if (!app.got_subcommand("help")) {
    const gridline::Result<std::filesystem::path> found = gridline::FindContentDir(
        contentOption->count() > 0 ? std::optional(contentDir) : std::nullopt,
        std::getenv(gridline::kContentEnvVar), gridline::ExecutablePath());
    if (!found) {
      log.Error(found.error());
      return gridline::kExitUsage;
    }
    contentDir = found->string();
  }
  try {
    return action();
  } catch (const std::exception& e) {
    log.Error(e.what());
    return gridline::kExitFailure;
  }
}
