// How a race's cost grows with its grid: the same track with 64 grid slots, raced by 8, 16, 32
// and 64 cars. The cost is processor time per simulated second, from the track's load to the
// end of the stretch; each grid's figure is a ratio to the 8-car race's in the same run, so a
// busy machine moves both alike (processor time, unlike wall time, leaves out the waits).

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include "bench_timing.hpp"
#include "content/content_files.hpp"
#include "content/game_scenes.hpp"
#include "modes/headless_race.hpp"
#include "platform/log/log.hpp"
#include "scratch_profile.hpp"
#include "shipped_content.hpp"
#include "support/grid_variant.hpp"

namespace {

constexpr int kTrack = 9;  // the longest lap: 64 slots fit within its last quarter
constexpr int kSlots = 64;
constexpr int kGrids[] = {8, 16, 32, 64};
constexpr int kRounds = 3;
constexpr float kRaceSeconds = 90;  // of each race: the countdown and a lap or so of racing
constexpr std::uint64_t kSeed = 21;
// Linear growth would make 64 cars cost 8 times what 8 do; a little over that is allowed.
constexpr double kCost64Target = 8.5;

double ProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
  double costUs = 0;  // processor µs per simulated second
  double sim = 0;
  bool ok = false;
};

Run RunGrid(const std::shared_ptr<const gridline::GameContent>& content, int cars,
            gridline::Log& log, int serial) {
  gridline::bench::ScratchProfile profile("grid-bench", serial, log);
  Run run;
  if (!profile.prefs()) return run;
  gridline::RaceOptions options;
  options.track = kTrack;
  options.car = 0;
  options.seed = kSeed;
  options.cars = cars;
  options.laps = 99;  // the race runs the whole stretch, not to a finish
  options.maxSeconds = kRaceSeconds;
  const double start = ProcessorSeconds();
  const gridline::RaceOutcome out =
      gridline::RunHeadlessRace(content, *profile.prefs(), log, options);
  const double used = ProcessorSeconds() - start;
  run.sim = out.raceSeconds;
  run.costUs = out.raceSeconds > 0 ? used * 1e6 / out.raceSeconds : 0;
  run.ok = out.raceSeconds >= kRaceSeconds - 1 && out.cars.size() == static_cast<std::size_t>(cars);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  // A grid or two alone, for a profiler: grid_bench 64
  std::vector<int> grids(std::begin(kGrids), std::end(kGrids));
  if (argc > 1) {
    grids.clear();
    for (int i = 1; i < argc; ++i) {
      const int cars = std::atoi(argv[i]);
      if (cars < 4 || cars > kSlots) {
        std::fprintf(stderr, "usage: grid_bench [CARS...] (each 4 to %d; default 8 16 32 64)\n",
                     kSlots);
        return 2;
      }
      grids.push_back(cars);
    }
  }
  const double benchStart = gridline::bench::NowUs();
  gridline::Log log;
  log.SetMinLevel(gridline::LogLevel::Error);
  const auto shipped = gridline::bench::LoadShippedContent("grid_bench");
  if (!shipped) return 1;
  auto content = gridline::testing::WithGridOf(*shipped, kTrack, kSlots);
  if (!content) {
    std::fprintf(stderr, "grid_bench: the %d-slot track: %s\n", kSlots, content.error().c_str());
    return 1;
  }

  // Rounds take the grids in turn, forwards then backwards, so no grid always runs first.
  std::map<int, std::vector<double>> costs;
  bool ok = true;
  int serial = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t k = 0; k < grids.size(); ++k) {
      const int cars = grids[round % 2 ? grids.size() - 1 - k : k];
      const Run run = RunGrid(*content, cars, log, serial++);
      ok = ok && run.ok;
      costs[cars].push_back(run.costUs);
    }
  }

  std::printf("track %d with %d grid slots, %.0f s of race per run, %d rounds (median shown)\n\n",
              kTrack, kSlots, static_cast<double>(kRaceSeconds), kRounds);
  std::printf("%5s %14s %10s %12s %10s\n", "cars", "ms per sim s", "x real", "x 8 cars", "per car");
  const double base = costs.contains(8) ? gridline::bench::Median(costs[8]) : 0;
  std::map<int, double> ratio;
  for (int cars : grids) {
    const double cost = gridline::bench::Median(costs[cars]);
    ratio[cars] = base > 0 ? cost / base : 0;
    std::printf("%5d %14.3f %10.1f %12.2f %10.2f\n", cars, cost * 1e-3, cost > 0 ? 1e6 / cost : 0,
                ratio[cars], ratio[cars] * 8 / cars);
  }
  std::printf("\n%s\n", ok ? "every race ran its whole stretch with every car"
                           : "A RACE STOPPED EARLY OR LACKED CARS");
  // Only a run of both 8 and 64 cars says anything about the target.
  const bool measured = base > 0 && ratio[64] > 0;
  std::printf("target race_cost_64_cars <= %.1f x_8_cars: %s\n", kCost64Target,
              !measured                          ? "not measured (needs 8 and 64 cars)"
              : ok && ratio[64] <= kCost64Target ? "met"
                                                 : "MISSED");
  std::printf("bench wall %.1f s\n", (gridline::bench::NowUs() - benchStart) * 1e-6);
  for (int cars : {16, 32, 64})
    std::printf("BENCH race_cost_%d_cars %.3f x_8_cars\n", cars, ok ? ratio[cars] : 0);
  std::printf("BENCH race_8_cars_realtime %.1f x_realtime\n", base > 0 ? 1e6 / base : 0);
  return 0;
}
