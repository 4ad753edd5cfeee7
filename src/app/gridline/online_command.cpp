/*
 * Plays one online race from the command line and prints what came of it. While parsing, the
 * options fill a shared OnlineArgs and the callback stores an action; RunOnline starts later, when
 * that action is called. It settles the settings, language, content, car and profile in turn,
 * returning an exit code at the first failure, then hands one OnlineOptions to RunOnlinePlayer and
 * turns the outcome into text and an exit code. Results go to stdout, while the connecting line
 * goes to stderr.
 */
#include "app/gridline/online_command.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/language_option.hpp"
#include "app/gridline/number_options.hpp"
#include "app/gridline/settings_option.hpp"
#include "content/game_scenes.hpp"
#include "modes/online_player.hpp"
#include "online/online_settings.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

struct OnlineArgs {
  std::string server;    // HOST:PORT; empty: the settings'
  std::string settings;  // a TOML file
  std::string name;
  // The parser writes here; car is filled from it when --car was really given, so a typed number,
  // even -1, stays distinct from no choice.
  int carText = 0;
  std::optional<int> car;
  int laps = 3;
  float maxSeconds = 600;
  std::string until = "end";
  std::string lang;
  std::uint64_t seed = 1;
};

int RunOnline(const OnlineArgs& args, const std::string& profilePath, const std::string& contentDir,
              Log& log) {
  std::optional<OnlineSettings> loaded = LoadOnlineSettings(args.settings, log);
  if (!loaded) return kExitUsage;
  OnlineSettings settings = *loaded;
  // The option overrides just the host and port; the start delays still come from the settings.
  if (!args.server.empty()) {
    const std::optional<ServerAddress> address = ParseServerAddress(args.server);
    if (!address) {
      log.Error("--server \"" + args.server + "\": expected HOST:PORT, as 127.0.0.1:5055");
      return kExitUsage;
    }
    settings.server.host = address->host;
    settings.server.port = address->port;
  }
  const std::optional<std::string> language = ChosenLanguage(args.lang, log);
  if (!language) return kExitUsage;
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;
  const int carCount = static_cast<int>(content->cars.cars.size());
  // With 12 cars, 0 to 11 pass and 12 is refused; an absent --car skips the test.
  if (args.car && (*args.car < 0 || *args.car >= carCount)) {
    log.Error("--car " + std::to_string(*args.car) + ": must be 0 to " +
              std::to_string(carCount - 1));
    return kExitUsage;
  }
  Result<PrefsStore> prefs = PrefsStore::Open(profilePath, log);
  if (!prefs) {
    log.Error(prefs.error());
    return kExitFailure;
  }

  OnlineOptions options;
  options.server = settings.server;
  options.delays = settings.delays;
  options.name = args.name;
  // -1 means no car was chosen; the range check above has refused negative numbers, so it cannot
  // be a typed value here.
  options.car = args.car.value_or(-1);
  options.laps = args.laps;
  options.maxSeconds = args.maxSeconds;
  options.untilFinish = args.until == "finish";
  options.language = *language;
  options.seed = args.seed;
  std::fprintf(stderr, "gridline online: connecting to %s:%u\n", options.server.host.c_str(),
               static_cast<unsigned>(options.server.port));
  const OnlineOutcome out = RunOnlinePlayer(content, *prefs, log, options);
  // Without a room there is no board to print, so this returns before any result reaches stdout.
  if (!out.joined) {
    log.Error("no room joined at " + options.server.host + ":" +
              std::to_string(options.server.port) + " (is gridline-roomd running?)");
    return kExitFailure;
  }
  std::printf("room: %s, actor %d%s\n", EscapeForTerminal(out.room).c_str(), out.actor,
              out.wasMaster ? " (master)" : "");
  if (out.becameMaster) std::printf("became the room's master\n");
  std::printf("cars in the race: %d\n", out.carsInRace);
  for (const std::string& m : out.messages)
    std::printf("message: %s\n", EscapeForTerminal(m).c_str());
  // The widths pad the header alone; the rows below print their texts at the width they come with.
  std::printf("%-19s%-15s %-10s %s\n", "PLACE DRIVER", "CAR", "TIME", "BONUS");
  for (const BoardRow& row : out.board) {
    std::printf("%s %s %s %s\n", EscapeForTerminal(row.placeAndDriver).c_str(),
                EscapeForTerminal(row.car).c_str(), EscapeForTerminal(row.time).c_str(),
                EscapeForTerminal(row.bonus).c_str());
  }
  // The outcome is printed before these tests, so a run that times out still shows its room,
  // messages and board.
  if (!out.started) {
    log.Error("the online race did not start within --max-time (still on the training lap)");
    return kExitTimeout;
  }
  std::printf("finished: %s\n", out.finished ? "yes" : "no");
  // This must come before the test of ended: with --until finish, finished true and ended false is
  // a success, while the same outcome with --until end is a timeout.
  if (args.until == "finish" && out.finished) return kExitOk;
  if (!out.ended) {
    log.Error(out.finished ? "the online race did not end within --max-time (fewer than four "
                             "cars finished?)"
                           : "the online race did not end within --max-time");
    return kExitTimeout;
  }
  return kExitOk;
}

}  // namespace

void AddOnlineCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action) {
  CLI::App* online = app.add_subcommand(
      "online",
      "Play an online race headless: the garage's online launch, the training lap while the "
      "room fills, the race when the room's master starts it, to the board (wall clock)");
  auto args = std::make_shared<OnlineArgs>();
  online->add_option("--server", args->server,
                     "The room server, HOST:PORT (default: the settings', else 127.0.0.1:5055)");
  online->add_option("--settings", args->settings,
                     "A TOML file with an [online] table: server, game_delay_2, game_delay_3, "
                     "game_delay_4, sync_rate, interpolation_delay, timeout_ms");
  online->add_option("--name", args->name, "The player's name (default: the profile's)");
  auto* car = AddCarOption(*online, args->carText);
  AddIntOption(*online, "--laps", args->laps, 1, 99, "Laps of the race")->capture_default_str();
  AddSecondsOption(*online, "--max-time", args->maxSeconds, 1, 24 * 3600,
                   "Seconds of wall clock after which the player gives up (exit code 3)")
      ->capture_default_str();
  online
      ->add_option("--until", args->until,
                   "end: play to the race's end and payout; finish: stop once the player's "
                   "car has finished")
      ->check(CLI::IsMember({"end", "finish"}))
      ->capture_default_str();
  AddSeedOption(*online, "--seed", args->seed, "Random seed of this player's machine")
      ->capture_default_str();
  AddLanguageOption(*online, args->lang);
  // args and car are captured by value, so they stay valid after this function returns; the
  // references reach the caller's variables, which must live until action runs. contentDir is
  // among them, so a folder chosen after the parse is the one used.
  online->callback([&, args, car] {
    if (car->count() > 0) args->car = args->carText;
    action = [&, args] { return RunOnline(*args, profilePath, contentDir, log); };
  });
}

}  // namespace gridline
