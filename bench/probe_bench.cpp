// What the AI's obstacle probes cost per physics step for a full grid: the nine probes of all
// eight cars mid-race on a shipped track, cast against the other cars alone (as the race does),
// against the same probes cast through the whole world (road, walls, props and cars).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ai/ai_driver_controller.hpp"
#include "bench_timing.hpp"
#include "content/content_files.hpp"
#include "content/game_scenes.hpp"
#include "modes/headless_race.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "shipped_content.hpp"

namespace {

using namespace gridline;

constexpr int kTrack = 4;
constexpr int kCars = CarDriver::kRoomCars;

}  // namespace

int main() {
  Log log;
  log.SetMinLevel(LogLevel::Error);
  const auto content = bench::LoadShippedContent("probe_bench");
  if (!content) return 1;
  const auto profile = std::filesystem::temp_directory_path() / "gridline-probe-bench.db";
  std::filesystem::remove(profile);
  Result<PrefsStore> opened = PrefsStore::Open(profile, log);
  if (!opened) return 1;

  Engine engine(log, 3);
  StartOfflineRace(engine, content, *opened, {.track = kTrack, .car = 0});
  // Well into the race: the field spread out, some cars side by side.
  engine.RunFrames(60 * 30);

  std::vector<AIDriverController*> drivers;
  for (int i = 0; i < kCars; ++i) {
    Object* car = CarDriver::instance->cars[static_cast<std::size_t>(i)].get();
    if (auto* d = car ? car->GetComponent<AIDriverController>() : nullptr) drivers.push_back(d);
  }
  if (drivers.size() != kCars) {
    std::fprintf(stderr, "expected %d AI drivers, found %zu\n", kCars, drivers.size());
    return 1;
  }
  int hits = 0;
  const auto probeAll = [&] {
    for (AIDriverController* d : drivers) {
      bool hit = false;
      d->ObstacleAvoidanceSteering(hit);
      hits += hit;
      // The probes may start backing a car away; keep each step like the last.
      d->m_backwardDriving = false;
    }
  };
  // The same probes with no race around them look at the whole world.
  const auto withoutRace = [&] {
    const ComponentRef<CarDriver> race = CarDriver::instance;
    CarDriver::instance = {};
    probeAll();
    CarDriver::instance = race;
  };
  const bench::Comparison c = bench::CompareInterleaved(probeAll, withoutRace, 15, 200);
  std::printf("track %d, %d cars, 9 probes each, 30 s into the race (%d probe sets hit)\n", kTrack,
              kCars, hits);
  std::printf("probes against the other cars: %8.1f us per step\n", c.oursUs);
  std::printf("probes through the whole world: %7.1f us per step\n", c.baselineUs);
  std::filesystem::remove(profile);
  std::printf("BENCH probe_step_us %.1f us\n", c.oursUs);
  std::printf("BENCH probe_vs_world_ratio %.3f x\n", c.ratio);
  return 0;
}
