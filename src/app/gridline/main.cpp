// gridline: the game's command-line front end. Each command lives in its own file and adds itself
// to the app through an Add*Command function; main only parses and runs the chosen one.

#include <CLI/CLI.hpp>

#include <exception>
#include <functional>
#include <string>

#include "app/gridline/cars_command.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/profile_command.hpp"
#include "app/gridline/race_command.hpp"
#include "app/gridline/tracks_command.hpp"
#include "content/content_files.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

int main(int argc, char** argv) {
  gridline::Log log;
  CLI::App app{"Gridline: a 3D car-racing game.", "gridline"};
  app.set_version_flag("--version", std::string("gridline ") + GRIDLINE_VERSION,
                       "Print the version and exit");
  std::string profilePath = gridline::DefaultProfilePath().string();
  app.add_option("--profile", profilePath, "The player profile file to use")->capture_default_str();
  std::string contentDir = gridline::DefaultContentDir().string();
  app.add_option("--content", contentDir, "The folder with cars.json and tracks/")
      ->capture_default_str();
  app.require_subcommand(1);

  std::function<int()> action;
  gridline::AddProfileCommand(app, profilePath, contentDir, log, action);
  gridline::AddTracksCommand(app, contentDir, log, action);
  gridline::AddCarsCommand(app, contentDir, log, action);
  gridline::AddRaceCommand(app, profilePath, contentDir, log, action);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version end parsing too; everything else is a usage error.
    return app.exit(e) == 0 ? gridline::kExitOk : gridline::kExitUsage;
  }
  try {
    return action ? action() : gridline::kExitOk;
  } catch (const std::exception& e) {
    log.Error(e.what());
    return gridline::kExitFailure;
  }
}
