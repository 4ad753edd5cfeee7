/*
 * Runs a chain of races on the player's profile and reports them as a table, an exit code and, on
 * request, an SVG plot. Parsing fills a shared CareerArgs, and the callback only stores a closure
 * in `action`; the career runs when the caller invokes it. RunCareerCommand first rejects bad
 * option values and an unwritable plot path, then loads the content, opens the profile, hands the
 * work to RunCareer and derives the exit code from its report. Progress goes to stderr and the
 * table to stdout, so the table can be redirected alone.
 */
#include "app/gridline/career_command.hpp"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/language_option.hpp"
#include "app/gridline/number_options.hpp"
#include "app/gridline/writable_path.hpp"
#include "content/content_files.hpp"
#include "modes/batch_progress.hpp"
#include "modes/career.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"

namespace gridline {

namespace {

// What the parser writes. `buy` and `tune` stay raw text here and become the flags buyCheapest and
// tuneAuto in RunCareerCommand once their spelling is checked; an empty `plot` means no plot.
struct CareerArgs {
  CareerOptions options;
  std::string buy = "none";
  std::string tune = "none";
  std::string plot;
  std::string lang;  // empty: the device's
};

// Real places count from 1, so zero or below is shown as a word instead of a number.
std::string PlaceText(int place) {
  return place > 0 ? std::to_string(place) : "unranked";
}

// Prints a row per race while adding up the totals for the closing line. `credits` there is the
// sum of the payouts, whereas the CREDITS column shows r.credits. With no races it prints the
// header and a line starting "0 races".
void PrintSummary(const CareerReport& report) {
  std::printf("RACE  TRACK  CAR             PLACE     PAYOUT  CREDITS  SCORE  BOUGHT / UPGRADES\n");
  int bought = 0, upgrades = 0, credits = 0, score = 0;
  for (const CareerRace& r : report.races) {
    // Joined with commas: cars A and B plus 3 steps read "A, B, 3 tuning steps"; zero steps add
    // nothing.
    std::string extras;
    for (const std::string& b : r.bought)
      extras += (extras.empty() ? "" : ", ") + b;
    if (r.upgrades > 0)
      extras += (extras.empty() ? "" : ", ") + std::to_string(r.upgrades) + " tuning steps";
    std::printf("%-5d %-6d %-15s %-9s %+6d  %7d  %5d  %s\n", r.number, r.track, r.carName.c_str(),
                PlaceText(r.place).c_str(), r.payoutCredits, r.credits, r.score, extras.c_str());
    bought += static_cast<int>(r.bought.size());
    upgrades += r.upgrades;
    credits += r.payoutCredits;
    score += r.payoutScore;
  }
  std::printf("\n%zu race%s: payouts %d credits and %d points; %d car%s bought, %d tuning steps\n",
              report.races.size(), report.races.size() == 1 ? "" : "s", credits, score, bought,
              bought == 1 ? "" : "s", upgrades);
}

int RunCareerCommand(const CareerArgs& args, const std::string& profilePath,
                     const std::string& contentDir, Log& log) {
  // A copy, because `args` is const and the language and the two flags are still to be filled in.
  CareerOptions options = args.options;
  if (args.buy != "cheapest" && args.buy != "none") {
    log.Error("--buy \"" + args.buy + "\": expected cheapest or none");
    return kExitUsage;
  }
  if (args.tune != "auto" && args.tune != "none") {
    log.Error("--tune \"" + args.tune + "\": expected auto or none");
    return kExitUsage;
  }
  const std::optional<std::string> language = ChosenLanguage(args.lang, log);
  if (!language) return kExitUsage;
  options.language = *language;
  options.buyCheapest = args.buy == "cheapest";
  options.tuneAuto = args.tune == "auto";
  // Tested before the first race, so that a mistyped path does not cost a whole career of up to
  // 1000 races.
  if (!args.plot.empty()) {
    if (std::string problem = CheckWritable(args.plot); !problem.empty()) {
      log.Error("--plot " + problem);
      return kExitFailure;
    }
  }
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;
  Result<PrefsStore> opened = PrefsStore::Open(profilePath, log);
  if (!opened) {
    log.Error(opened.error());
    return kExitFailure;
  }
  const bool terminal = isatty(STDERR_FILENO) != 0;
  // The steady clock keeps the ETA right when the system time is changed during a run.
  const auto started = std::chrono::steady_clock::now();
  const auto progress = [&](const CareerRace& r) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Average time per finished race times the races left: 30 s after race 3 of 10 gives 30 / 3 *
    // 7 = 70 s.
    const double eta = elapsed / r.number * (options.races - r.number);
    // On a terminal "\r" rewrites one line, and the trailing spaces cover the end of a slightly
    // longer previous text. Redirected output gets a line per race instead.
    std::fprintf(stderr, "%srace %d of %d, track %d, place %s, ETA %s%s", terminal ? "\r" : "",
                 r.number, options.races, r.track, PlaceText(r.place).c_str(),
                 ShortDuration(eta).c_str(), terminal ? "   " : "\n");
    std::fflush(stderr);
  };
  const CareerReport report = RunCareer(content, *opened, log, options, progress);
  if (terminal) std::fprintf(stderr, "\n");
  // Printed before the checks below, so the races already run are listed even when the command
  // ends with an error.
  PrintSummary(report);
  if (!args.plot.empty()) {
    std::ofstream out(args.plot, std::ios::binary | std::ios::trunc);
    out << CareerSvg(report);
    // A failed open leaves the stream in a failed state, and flushing pushes out buffered data, so
    // this one test covers opening and writing alike.
    if (!out.flush()) {
      log.Error("--plot " + args.plot + ": the file could not be written");
      return kExitFailure;
    }
  }
  // A refusal is reported ahead of a timeout, so it decides the exit code when both hold.
  if (!report.refused.empty()) {
    log.Error(report.refused);
    return kExitFailure;
  }
  // Looking at the last race is enough, since a race that does not end stops the career.
  if (!report.races.empty() && !report.races.back().ended) {
    log.Error("race " + std::to_string(report.races.back().number) +
              " could not end by itself within --max-time");
    return kExitTimeout;
  }
  return kExitOk;
}

}  // namespace

void AddCareerCommand(CLI::App& app, const std::string& profilePath, const std::string& contentDir,
                      Log& log, std::function<int()>& action) {
  CLI::App* career = app.add_subcommand(
      "career",
      "Garage, launch, race, payout, back, N times on the player's profile; a summary "
      "table at the end and optionally a plot of credits and score");
  // Shared with the callbacks below, because the parser writes into it after this function has
  // returned.
  auto args = std::make_shared<CareerArgs>();
  AddIntOption(*career, "--races", args->options.races, 1, 1000, "Races to run")
      ->capture_default_str();
  AddSeedOption(*career, "--seed", args->options.seed, "Random seed: the track cycle and the races")
      ->capture_default_str();
  career
      ->add_option("--buy", args->buy,
                   "Before each race: cheapest (buy the cheapest car the balance affords and "
                   "race it) or none")
      ->capture_default_str();
  career
      ->add_option("--tune", args->tune,
                   "Before each race: auto (up to 10 tuning steps of the car raced, as the "
                   "balance allows) or none")
      ->capture_default_str();
  AddIntOption(*career, "--laps", args->options.laps, 1, 99, "Laps of each race")
      ->capture_default_str();
  AddSecondsOption(*career, "--max-time", args->options.maxSeconds, 1, 24 * 3600,
                   "Seconds of race time after which a race that has not ended stops the career "
                   "(exit code 3)")
      ->capture_default_str();
  AddLanguageOption(*career, args->lang);
  career->add_option("--plot", args->plot, "Write credits and score over the races as SVG here");
  // The closures hold references to `profilePath`, `contentDir`, `log` and `action`, so the caller
  // has to keep these alive until the action has run.
  career->callback([&, args] {
    action = [&, args] { return RunCareerCommand(*args, profilePath, contentDir, log); };
  });
}

}  // namespace gridline
