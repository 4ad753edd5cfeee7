/*
 * Adds the batch subcommand and runs it. AddBatchCommand binds the options to a shared BatchArgs,
 * and its callback only stores an action; RunBatchCommand does the work when that action is
 * called. It checks the arguments, loads the content, runs the races in a scratch folder, and then
 * turns the results into a table and, on request, JSON and plots. Failed races are judged before
 * budgets, so a batch with failures never reaches the baseline comparison. Progress goes to stderr
 * and the report to stdout, which keeps redirected output free of progress text.
 */
#include "app/gridline/batch_command.hpp"

#include <stdlib.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "app/gridline/number_options.hpp"
#include "app/gridline/writable_path.hpp"
#include "content/game_scenes.hpp"
#include "modes/batch_budget.hpp"
#include "modes/batch_plots.hpp"
#include "modes/batch_progress.hpp"
#include "modes/batch_report.hpp"
#include "modes/batch_runner.hpp"
#include "platform/log/log.hpp"
#include "platform/text/number_list.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

constexpr std::size_t kMostSeeds = 10000;
constexpr int kMostJobs = 256;

// The initial values are the defaults, and capture_default_str copies them into the help text, so
// a change here shows there as well.
struct BatchArgs {
  std::string tracks = "0-9";
  std::string seeds = "1-10";
  int jobs = 0;  // 0: one per CPU
  int laps = 3;
  float maxSeconds = 20 * 60;
  std::string out;
  std::string baseline;
  std::string plots;  // a folder
};

// A folder for the races' profiles, removed with everything in it when the batch ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code ec;
    // mkdtemp replaces the six X characters in place, so it needs a writable string and leaves the
    // real folder name in it.
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "gridline-batch-XXXXXX");
    // path_ stays empty on failure; the caller must check for that, and the destructor then
    // removes nothing.
    if (!ec && mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // Two copies would own the same folder, and the first one destroyed would delete it under the
  // other.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffered text, so a write that fails only at that point still shows in the
  // state tested next.
  file.close();
  return static_cast<bool>(file);
}

int RunBatchCommand(const BatchArgs& args, const std::string& contentDir, Log& log) {
  Result<std::vector<std::uint64_t>> tracks =
      ParseNumberList(args.tracks, 0, kTrackCount - 1, kTrackCount);
  if (!tracks) {
    log.Error("--tracks " + tracks.error());
    return kExitUsage;
  }
  Result<std::vector<std::uint64_t>> seeds =
      ParseNumberList(args.seeds, 0, ~std::uint64_t{0}, kMostSeeds);
  if (!seeds) {
    log.Error("--seeds " + seeds.error());
    return kExitUsage;
  }
  if (!args.out.empty()) {
    // Tested up front, so an unwritable path ends the command before the races have spent their
    // time.
    if (std::string problem = CheckWritable(args.out); !problem.empty()) {
      log.Error("--out " + problem);
      return kExitFailure;
    }
  }
  if (!args.plots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(args.plots, ec);
    // The folder's existence decides, not ec: a folder that was already there is fine, and ec only
    // adds the reason to the message.
    if (!std::filesystem::is_directory(args.plots)) {
      log.Error("--plots " + args.plots + ": cannot make this folder" +
                (ec ? " (" + ec.message() + ")" : ""));
      return kExitFailure;
    }
  }
  // Read before any race runs, so a mistake in it costs nothing.
  std::optional<BatchBaseline> baseline;
  if (!args.baseline.empty()) {
    Result<BatchBaseline> read = LoadBatchBaseline(args.baseline);
    if (!read) {
      log.Error("--baseline " + read.error());
      return kExitUsage;
    }
    baseline = std::move(*read);
  }
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;

  // Created after the argument checks and the content load, so their early returns leave no folder
  // behind; every return below removes it.
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    log.Error("cannot make a folder for the races' profiles in the temp folder");
    return kExitFailure;
  }
  BatchOptions options;
  for (std::uint64_t t : *tracks)
    options.tracks.push_back(static_cast<int>(t));
  options.seeds = *seeds;
  options.laps = args.laps;
  options.maxSeconds = args.maxSeconds;
  // hardware_concurrency may return 0 when the count is unknown, so at least one job is forced.
  options.jobs = args.jobs > 0 ? static_cast<std::size_t>(args.jobs)
                               : std::max(1u, std::thread::hardware_concurrency());
  options.scratch = scratch.path();

  // Counted from the same options that RunBatch receives, so the progress total and the failure
  // message refer to the same set of races.
  const std::size_t total = BatchRaces(options).size();
  BatchProgress progress(total, isatty(STDERR_FILENO) == 1);
  // A steady clock keeps the elapsed time right when the system clock is changed during a long
  // batch.
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Reports zero races done before the batch starts, since the callback below has nothing to say
  // until RunBatch calls it.
  std::fputs(progress.Update(0, 0).c_str(), stderr);
  const std::vector<BatchRaceResult> results =
      RunBatch(content, options, log, [&](std::size_t done, std::size_t) {
        std::fputs(progress.Update(done, elapsed()).c_str(), stderr);
        std::fflush(stderr);
      });
  // Failures are only counted here; the report and the files are still written, and the exit code
  // follows after them.
  std::size_t failed = 0;
  for (const BatchRaceResult& r : results)
    failed += r.ok ? 0 : 1;
  std::fputs(progress.Finish(failed, elapsed()).c_str(), stderr);

  std::vector<BatchTrackInfo> trackInfo;
  for (int n : options.tracks) {
    // A track's number is also its index in content->tracks.
    const Track& track = content->tracks[static_cast<std::size_t>(n)]->track;
    trackInfo.push_back({n, track.spec.name, track.layout.centre.length()});
  }
  std::vector<BatchCarInfo> cars;
  for (const CarSpec& car : content->cars.cars)
    cars.push_back({car.name, car.price});
  const BatchReport report = MakeBatchReport(results, trackInfo, cars, options.laps, options.seeds);

  std::fputs(BatchReportTable(report).c_str(), stdout);
  std::fflush(stdout);
  // The table is already printed and flushed, so a failed write here loses only the file, but it
  // ends the command before plots and budgets.
  if (!args.out.empty() && !WriteText(args.out, BatchReportJson(report))) {
    log.Error("--out " + args.out + ": cannot be written");
    return kExitFailure;
  }
  if (!args.plots.empty()) {
    // These entries hold pointers into content, which the shared pointer keeps alive until the
    // drawings are done.
    std::vector<BatchPlotTrack> plotTracks;
    for (int n : options.tracks)
      plotTracks.push_back({n, &content->tracks[static_cast<std::size_t>(n)]->track});
    const std::filesystem::path folder = args.plots;
    // Both drawings are made before the loop body first runs; a failed write of laps.svg therefore
    // leaves respawns.svg unwritten.
    for (const auto& [name, svg] : {std::pair{"laps.svg", LapTimesSvg(results, plotTracks, cars)},
                                    std::pair{"respawns.svg", RespawnsSvg(results, plotTracks)}}) {
      const std::string path = (folder / name).string();
      if (!WriteText(path, svg)) {
        log.Error("--plots: " + path + ": cannot be written");
        return kExitFailure;
      }
    }
  }
  if (failed > 0) {
    log.Error(std::to_string(failed) + " of " + std::to_string(total) +
              " races failed (listed above)");
    return kExitFailure;
  }
  // Without a baseline there is nothing to compare, and a batch without failed races is a success.
  if (!baseline) return kExitOk;
  // Differences from the stored report are printed for information only; the exit code depends on
  // the budgets below.
  const std::vector<std::string> changes = CompareWithStored(report, *baseline);
  if (!changes.empty()) {
    std::printf("\nagainst the baseline's report:\n");
    for (const std::string& line : changes)
      std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  }
  // Each broken budget is logged before returning, so one run shows them all.
  const std::vector<std::string> broken = CheckBudgets(report, *baseline);
  for (const std::string& line : broken)
    log.Error(line);
  if (!broken.empty()) return kExitBudget;
  std::fprintf(stderr, "batch: every budget of %s kept\n", args.baseline.c_str());
  return kExitOk;
}

}  // namespace

void AddBatchCommand(CLI::App& app, const std::string& contentDir, Log& log,
                     std::function<int()>& action) {
  CLI::App* batch = app.add_subcommand(
      "batch",
      "Run many headless races, each track and seed twice (the player's car driven by its AI, "
      "and by an idle player), in worker processes; print figures per track");
  // The options and the callback use these fields after this function has returned, so the
  // callback's copy of the shared pointer keeps them alive.
  auto args = std::make_shared<BatchArgs>();
  // Given twice, the last one counts, as for the global options: a script's defaults can be
  // overridden by appending.
  batch->add_option("--tracks", args->tracks, "Tracks: numbers and ranges, \"0-9\", \"1,3,5-8\"")
      ->type_name("LIST")
      ->capture_default_str()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  batch
      ->add_option("--seeds", args->seeds,
                   "Seeds: numbers and ranges, \"1-40\"; at most " + std::to_string(kMostSeeds))
      ->type_name("LIST")
      ->capture_default_str()
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // The range starts at 1, so the 0 that means one per CPU comes only from leaving the option out.
  AddIntOption(*batch, "--jobs", args->jobs, 1, kMostJobs,
               "Races run at once, each in a process of its own (default: one per CPU)");
  AddIntOption(*batch, "--laps", args->laps, 1, 99, "Laps of every race")->capture_default_str();
  AddSecondsOption(*batch, "--max-time", args->maxSeconds, 1, 24 * 3600,
                   "Seconds of race time after which a race that has not ended is stopped (it "
                   "counts as not ended in the figures)")
      ->capture_default_str();
  batch->add_option("--out", args->out, "Also write the report as JSON to this file")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  batch
      ->add_option("--baseline", args->baseline,
                   "A JSON file of budgets per figure (and optionally an earlier report to "
                   "compare with); a broken budget is named and the exit code is 4")
      ->type_name("FILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  batch
      ->add_option("--plots", args->plots,
                   "Also draw the batch into this folder: laps.svg (lap times per track and car "
                   "class) and respawns.svg (each track with its respawns and wall hits)")
      ->type_name("DIR")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  std::string figures = "Figures (per track; names for --baseline budgets, see docs/batch.md):\n";
  for (const BatchFigureInfo& info : kBatchFigures) {
    // snprintf cuts a longer line at 255 characters instead of overrunning the buffer; a line cut
    // that way also loses its newline.
    char line[256];
    std::snprintf(line, sizeof line, "  %-22s %s\n", std::string(info.name).c_str(),
                  std::string(info.meaning).c_str());
    figures += line;
  }
  // Drops the last character, normally the final line's newline; the heading guarantees that the
  // string is not empty.
  figures.pop_back();
  batch->footer(figures);
  // args is captured by value to share ownership, while contentDir, log and action remain
  // references to the caller's objects. Those must outlive parsing, and the first two also the
  // action's run, which reads contentDir as it stands by then.
  batch->callback(
      [&, args] { action = [&, args] { return RunBatchCommand(*args, contentDir, log); }; });
}

}  // namespace gridline
