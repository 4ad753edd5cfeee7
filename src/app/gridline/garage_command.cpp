/*
 * Drives the garage from the command line: each subcommand stands for one button, pressed on a
 * GarageSession over the stored profile. The subcommands share one GarageArgs, and their callbacks
 * only record which was chosen and set `action`. RunGarage then checks the arguments, loads the
 * content, opens the profile with the log captured, presses the button and saves what changed. A
 * refusal by the garage is held back until after the save; otherwise the resulting view is printed
 * as text or JSON, with the captured notes about the profile.
 */
#include "app/gridline/garage_command.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/language_option.hpp"
#include "app/gridline/number_options.hpp"
#include "content/content_files.hpp"
#include "garage/slide_menu.hpp"
#include "modes/garage_session.hpp"
#include "modes/json_text.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// One value per subcommand; a new one needs a case in RunGarage and a subcommand in
// AddGarageCommand.
enum class Action { Show, Select, Buy, Tune, Name, Race };

// `target` can serve three subcommands because exactly one subcommand is accepted per run.
struct GarageArgs {
  Action action = Action::Show;
  std::string lang;  // empty: the device's
  bool json = false;
  std::string target;  // select: N, next or prev; tune: the row; name: the text
  RaceOptions race;    // race: laps, time limit, seed
};

// The log's lines about the profile: the values edited by hand that the garage mended.
std::vector<std::string> ProfileNotes(const std::vector<LogLine>& lines) {
  // Recognised by level and by the text's opening word, so rewording those warnings where they are
  // logged would empty this list.
  std::vector<std::string> notes;
  for (const LogLine& line : lines) {
    if (line.level == LogLevel::Warning && line.text.starts_with("profile ")) {
      notes.push_back(line.text);
    }
  }
  return notes;
}

// JsonString supplies the quotes as well as the escapes, which is why its values have a bare %s.
// Row names are put between quotes as they are and so must need no escaping.
void PrintJson(const GarageView& v, const std::vector<std::string>& notes) {
  std::printf(
      "{\"car\": %d, \"carCount\": %d, \"carName\": %s, \"owned\": %s, \"price\": %d, "
      "\"massKg\": %.0f, \"credits\": %d, \"score\": %d, \"playerName\": %s, "
      "\"language\": %s, \"status\": %s, \"message\": %s, \"priceLine\": %s, "
      "\"stepPrice\": %d, \"tuning\": {",
      v.car, v.carCount, JsonString(v.carName).c_str(), v.owned ? "true" : "false", v.price,
      static_cast<double>(v.massKg), v.credits, v.score, JsonString(v.playerName).c_str(),
      JsonString(v.language).c_str(), JsonString(v.status).c_str(), JsonString(v.message).c_str(),
      JsonString(v.priceLine).c_str(), v.stepPrice);
  for (std::size_t i = 0; i < v.rows.size(); ++i) {
    std::printf("%s\"%s\": {\"level\": %.2f, \"bought\": %.2f}", i ? ", " : "", v.rows[i].name,
                static_cast<double>(v.rows[i].levels.current),
                static_cast<double>(v.rows[i].levels.bought));
  }
  std::printf("}, \"profileNotes\": [");
  for (std::size_t i = 0; i < notes.size(); ++i)
    std::printf("%s%s", i ? ", " : "", JsonString(notes[i]).c_str());
  std::printf("]}\n");
}

void PrintView(const GarageView& v, const std::vector<std::string>& notes) {
  // The temporary strings behind these c_str() calls live until printf returns, so they must stay
  // inside the call. The price appears only for a car not yet owned.
  std::printf("car       %d (of 0 to %d): %s, %s, %.0f kg\n", v.car, v.carCount - 1,
              EscapeForTerminal(v.carName).c_str(),
              v.owned ? "owned" : ("not owned, " + std::to_string(v.price) + " credits").c_str(),
              static_cast<double>(v.massKg));
  std::printf("balance   %d credits\nscore     %d\nplayer    %s\n", v.credits, v.score,
              EscapeForTerminal(v.playerName).c_str());
  std::printf("tuning   ");
  for (const GarageView::Row& r : v.rows) {
    std::printf(" %s %.2f (bought %.2f)", r.name, static_cast<double>(r.levels.current),
                static_cast<double>(r.levels.bought));
  }
  std::printf("; a step past the bought level costs %d credits\n", v.stepPrice);
  std::printf("status    %s\n", EscapeForTerminal(v.status).c_str());
  if (!v.priceLine.empty()) std::printf("price     %s\n", EscapeForTerminal(v.priceLine).c_str());
  std::printf("message   %s\n", EscapeForTerminal(v.message).c_str());
  for (const std::string& note : notes)
    std::printf("mended    %s\n", EscapeForTerminal(note).c_str());
}

// Accepts the names TuningRowName gives. The error text in RunGarage spells them out itself and
// has to be kept in step.
std::optional<TuningRow> RowNamed(const std::string& name) {
  for (TuningRow row : {TuningRow::Speed, TuningRow::Accel, TuningRow::Abs}) {
    if (name == TuningRowName(row)) return row;
  }
  return std::nullopt;
}

int RunGarage(const GarageArgs& args, const std::string& profilePath, const std::string& contentDir,
              Log& log) {
  // Language and tuning row are checked before content and profile are touched, so a typo costs no
  // loading. The target of `select` has to wait, as next and prev depend on the car in front.
  const std::optional<std::string> language = ChosenLanguage(args.lang, log);
  if (!language) return kExitUsage;
  std::optional<TuningRow> row;
  // The row is looked up just for `tune`, and an unknown name returns here, so *row in the switch
  // holds a value whenever it is read.
  if (args.action == Action::Tune && !(row = RowNamed(args.target))) {
    log.Error("tune \"" + args.target + "\": expected speed, accel or brake");
    return kExitUsage;
  }
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;
  // Printed as they come, and kept to list with what the garage shows.
  log.StartCapture(true);
  // Opened after the capture has started, so that warnings logged while the profile is read can
  // reach ProfileNotes.
  Result<PrefsStore> opened = PrefsStore::Open(profilePath, log);
  if (!opened) {
    log.Error(opened.error());
    return kExitFailure;
  }
  GarageSession garage(content, *opened, log, *language, args.race.seed);
  // Why the garage turned the action down; empty means it went through.
  std::string refused;
  switch (args.action) {
    case Action::Show:
      break;
    case Action::Select: {
      // next and prev are relative to the car in front: with car 3 shown they ask for 4 and 2.
      // Whether the number exists is left to Select.
      const int shown = garage.View().car;
      int car = shown;
      if (args.target == "next") {
        car = shown + 1;
      } else if (args.target == "prev") {
        car = shown - 1;
      } else {
        try {
          std::size_t used = 0;
          // stoi stops at the first character it cannot use, so "3x" would pass as 3 without the
          // length check: it uses 1 of 2 characters. Text without a number and numbers too large
          // for int throw as well, and one handler reports all three.
          car = std::stoi(args.target, &used);
          if (used != args.target.size()) throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
          log.Error("select \"" + args.target + "\": expected a car number, next or prev");
          return kExitUsage;
        }
      }
      // The car count comes from the session, so the message follows the loaded content.
      if (!garage.Select(car)) {
        log.Error("select " + std::to_string(car) + ": the cars are 0 to " +
                  std::to_string(garage.View().carCount - 1));
        return kExitUsage;
      }
      break;
    }
    case Action::Buy:
      refused = garage.Buy();
      break;
    case Action::Tune:
      refused = garage.Tune(*row);
      break;
    case Action::Name:
      garage.SetName(args.target);
      break;
    case Action::Race: {
      const GarageSession::Launch launch = garage.Race(args.race);
      refused = launch.refused;
      // Leaves the switch before the race result is read, and goes on to the save and the common
      // error report below.
      if (!refused.empty()) break;
      const RaceOutcome& out = launch.race;
      std::printf("track %d\n", launch.track);
      // Board texts can hold names from the profile or content files, hence the escaping before
      // they reach the terminal.
      for (const BoardRow& row : out.board) {
        std::printf("%s %s %s %s\n", EscapeForTerminal(row.placeAndDriver).c_str(),
                    EscapeForTerminal(row.car).c_str(), EscapeForTerminal(row.time).c_str(),
                    EscapeForTerminal(row.bonus).c_str());
      }
      std::printf("payout: cred %d -> %d, score %d -> %d\n", out.credBefore, out.credAfter,
                  out.scoreBefore, out.scoreAfter);
      if (out.playerCar) std::printf("player's car: %s\n", DescribeTuning(*out.playerCar).c_str());
      std::printf("\n");
      // Checked after the printing, so a race stopped by the time limit still shows its board and
      // payout.
      if (!out.ended) {
        log.Error("the race could not end by itself within --max-time");
        return kExitTimeout;
      }
      break;
    }
  }
  // Comes before the refusal check, so pending changes in the store are written even when the
  // button was refused. Without changes Save is skipped and the file is left alone.
  if (opened->HasUnsavedChanges() && !opened->Save()) {
    log.Error("the profile \"" + profilePath + "\" could not be saved (see above)");
    return kExitFailure;
  }
  // A refused action ends with its message and exit code 1; the garage view is not printed.
  if (!refused.empty()) {
    log.Error(refused);
    return kExitFailure;
  }
  // Ends the capture once the action and the save are done, so the notes cover the whole run.
  const std::vector<std::string> notes = ProfileNotes(log.StopCapture());
  if (args.json)
    PrintJson(garage.View(), notes);
  else
    PrintView(garage.View(), notes);
  return kExitOk;
}

}  // namespace

void AddGarageCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action) {
  CLI::App* garage =
      app.add_subcommand("garage",
                         "The garage headless: what it shows, and its buttons, on the "
                         "player's profile");
  // Exactly one subcommand: a bare `garage` is a parse error, and two buttons cannot be pressed in
  // one run.
  garage->require_subcommand(1);
  // Kept alive by the callbacks, since the parser writes into it after this function has returned.
  auto args = std::make_shared<GarageArgs>();
  AddLanguageOption(*garage, args->lang);
  garage->add_flag("--json", args->json, "Print what the garage shows as one JSON object");
  // Makes the callback for one subcommand. Calling it records the choice and sets `action`; the
  // garage itself runs later, when the caller invokes that. `args` is held by shared ownership,
  // but the other captures are references, so the profile path, content folder, log and `action`
  // must outlive the run.
  const auto run = [&, args](Action a) {
    return [&, args, a] {
      args->action = a;
      action = [&, args] { return RunGarage(*args, profilePath, contentDir, log); };
    };
  };
  garage
      ->add_subcommand("show",
                       "Print what the garage shows: the car in front, owned, price, "
                       "weight, balance, score, tuning and the message line")
      ->callback(run(Action::Show));
  CLI::App* select = garage->add_subcommand("select",
                                            "Slide the carousel to a car and keep it "
                                            "as the car to race");
  select->add_option("car", args->target, "A car number, next or prev")->required();
  select->callback(run(Action::Select));
  garage
      ->add_subcommand("buy",
                       "Buy the car in front (exit 1 with the garage's message when "
                       "the credits are short)")
      ->callback(run(Action::Buy));
  CLI::App* tune = garage->add_subcommand("tune",
                                          "One step up a tuning row of the car in front: "
                                          "free up to the level bought, then 10 credits");
  tune->add_option("row", args->target, "speed, accel or brake")->required();
  tune->callback(run(Action::Tune));
  CLI::App* race = garage->add_subcommand(
      "race",
      "Launch an offline race as the garage's race button does (the next track of the "
      "cycle, the car in front), race it headless to the payout and come back");
  AddIntOption(*race, "--laps", args->race.laps, 1, 99, "Laps of the race")->capture_default_str();
  AddSeedOption(*race, "--seed", args->race.seed, "Random seed: the track pick and the race")
      ->capture_default_str();
  // Measured in race time and not in waiting time; the range runs from one second to a day, 86400
  // seconds.
  AddSecondsOption(*race, "--max-time", args->race.maxSeconds, 1, 24 * 3600,
                   "Seconds of race time after which a race that has not ended is stopped "
                   "(exit code 3)")
      ->capture_default_str();
  race->callback(run(Action::Race));
  CLI::App* name = garage->add_subcommand("name", "Set the player's name");
  name->add_option("text", args->target, "The name")->required();
  name->callback(run(Action::Name));
}

}  // namespace gridline
