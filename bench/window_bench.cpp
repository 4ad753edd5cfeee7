// Frames per second of the game in a window at 1280 x 720 on a virtual X display with Mesa's
// software renderer: an 8-car race with shadows on and off, and the share of each frame spent
// drawing (scene, interface, presenting) against simulating. The baseline, measured in the same
// run in the same window: the garage, a small scene of a few cars, so the ratio shows what a
// race's track and field cost over the renderer's fixed work.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/virtual_display.hpp"

namespace {

namespace t = gridline::testing;

constexpr int kFrames = 900;  // 15 s of game: the countdown and the start, cars bunched
constexpr int kRounds = 3;

struct Figures {
  double fps = 0, render = 0, simulate = 0;
};

double Field(const std::string& json, const char* name) {
  std::smatch m;
  const std::regex field(std::string("\"") + name + "\": ([-0-9.e+]+)");
  return std::regex_search(json, m, field) ? std::stod(m[1]) : 0;
}

Figures Run(const t::TempDir& dir, const std::string& display, std::vector<std::string> args) {
  const std::filesystem::path stats = dir.path() / "stats.json";
  args.insert(args.begin(), {"--profile", (dir.path() / "profile.db").string(), "play", "--frames",
                             std::to_string(kFrames), "--stats", stats.string()});
  const t::RunResult r =
      t::RunBinary(GRIDLINE_BIN, args, dir.path(), {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
  if (r.exitCode != 0) {
    std::fprintf(stderr, "gridline play failed (%d): %s\n", r.exitCode, r.err.c_str());
    return {};
  }
  const std::string json = t::ReadBytes(stats);
  return {Field(json, "fps"), Field(json, "renderSeconds"), Field(json, "simulateSeconds")};
}

// The best of the rounds: other work on a shared machine only ever slows a round down.
Figures Best(const std::vector<Figures>& rounds) {
  Figures best;
  for (const Figures& f : rounds)
    if (f.fps > best.fps) best = f;
  return best;
}

}  // namespace

int main() {
  const t::TempDir dir("gridline-window-bench");
  const t::VirtualDisplay display;
  if (display.display().empty() ||
      t::RunBinary(GRIDLINE_BIN, {"play", "--help"}, dir.path()).exitCode != 0) {
    std::printf("window bench skipped: no Xvfb, or gridline built without the window\n");
    return 0;
  }
  std::vector<Figures> on, off, garage;
  for (int round = 0; round < kRounds; ++round) {
    on.push_back(Run(dir, display.display(), {"--track", "3", "--autoplay", "--shadows", "on"}));
    off.push_back(Run(dir, display.display(), {"--track", "3", "--autoplay", "--shadows", "off"}));
    garage.push_back(Run(dir, display.display(), {}));
  }
  const Figures o = Best(on), f = Best(off), g = Best(garage);
  const auto share = [](const Figures& x) {
    return x.render + x.simulate > 0 ? x.render / (x.render + x.simulate) : 0;
  };
  std::printf("%-22s %8s %14s\n", "", "FPS", "drawing share");
  std::printf("%-22s %8.1f %13.1f%%\n", "race, shadows on", o.fps, 100 * share(o));
  std::printf("%-22s %8.1f %13.1f%%\n", "race, shadows off", f.fps, 100 * share(f));
  std::printf("%-22s %8.1f %13.1f%%\n", "garage (baseline)", g.fps, 100 * share(g));
  std::printf("target: 60 FPS or more with shadows on\n");
  std::printf("BENCH window_fps_shadows_on %.1f fps\n", o.fps);
  std::printf("BENCH window_fps_shadows_off %.1f fps\n", f.fps);
  std::printf("BENCH window_race_vs_garage %.2f ratio\n", g.fps > 0 ? o.fps / g.fps : 0);
  std::printf("BENCH window_drawing_share %.3f ratio\n", share(o));
  return 0;
}
