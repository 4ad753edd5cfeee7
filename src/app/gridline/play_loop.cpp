#include "app/gridline/play_loop.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/gridline/command_content.hpp"
#include "app/gridline/exit_codes.hpp"
#include "modes/input_script.hpp"
#include "modes/json_text.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/rooms/room_service.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/time.hpp"
#include "race/scene_names.hpp"
#include "render/audio_device.hpp"
#include "render/interface_renderer.hpp"
#include "render/scene_renderer.hpp"
#include "render/screenshot.hpp"
#include "render/window.hpp"

namespace gridline {

namespace {

using Clock = std::chrono::steady_clock;

// Debian's DejaVu has the letters of every interface language and most players' names.
constexpr const char* kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// A frame longer than this (a stall, a window drag) is not caught up in one go.
constexpr float kLongestFrame = 0.1f;
constexpr double kFastestFrame = 1.0 / 144;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Where the player's car went since it was let go on the grid: how far, and how far of that to
// the right of the way it faced then (negative: to the left).
struct PlayerTrack {
  Vec3 start, right;
  double travel = 0, lateral = 0;
  void Observe(const Engine& engine) {
    const Object* car = engine.FindWithTag(names::kPlayerTag);
    if (!car) return;
    const auto* body = car->GetComponent<RigidBody>();
    if (!body || body->isKinematic()) {
      start = car->transform().position();
      right = car->transform().right();
    }
    const Vec3 moved = car->transform().position() - start;
    travel = Magnitude(moved);
    lateral = Dot(moved, right);
  }
};

}  // namespace

bool WindowBuilt() {
  return true;
}

int RunPlay(const PlayArgs& args, const std::string& language, const std::string& profilePath,
            const std::string& contentDir, Log& log) {
  const std::shared_ptr<const GameContent> content = LoadCommandContent(contentDir, log);
  if (!content) return kExitUsage;
  Result<PrefsStore> prefs = PrefsStore::Open(profilePath, log);
  if (!prefs) {
    log.Error(prefs.error());
    return kExitFailure;
  }
  std::vector<InputStep> script;
  if (!args.inputScript.empty()) {
    Result<std::vector<InputStep>> loaded = LoadInputScript(args.inputScript);
    if (!loaded) {
      log.Error(loaded.error());
      return kExitUsage;
    }
    script = std::move(*loaded);
  }
  const char* font = nullptr;
  for (const char* f : kFonts) {
    if (std::filesystem::is_regular_file(f)) {
      font = f;
      break;
    }
  }
  if (!font) {
    log.Error(std::string("no font found (looked for ") + kFonts[0] +
              "); install fonts-dejavu-core");
    return kExitFailure;
  }
  Result<std::unique_ptr<Window>> window = Window::Open({args.width, args.height, "Gridline"});
  if (!window) {
    log.Error(window.error());
    return kExitFailure;
  }
  Result<std::unique_ptr<SceneRenderer>> scene = SceneRenderer::Create();
  if (!scene) {
    log.Error(scene.error());
    return kExitFailure;
  }
  Result<std::unique_ptr<InterfaceRenderer>> ui = InterfaceRenderer::Create(**window, font);
  if (!ui) {
    log.Error(ui.error());
    return kExitFailure;
  }

  // A fixed number of frames makes the same pictures each time: the same seed too.
  const std::uint64_t seed = args.seed.value_or(
      args.frames > 0 ? 1 : static_cast<std::uint64_t>(Clock::now().time_since_epoch().count()));
  // Before the engine, so it outlives the objects that listen to it.
  RoomService rooms(log);
  Engine engine(log, seed);
  engine.SetRooms(&rooms);
  engine.SetRendering(true);
  // A machine without a sound card plays on in silence.
  Result<std::unique_ptr<AudioDevice>> speakers = AudioDevice::Open();
  if (speakers)
    engine.audio().SetSink(speakers->get());
  else
    log.Info(speakers.error());
  engine.SetSystemLanguage(language);
  engine.input().SetScreenSize((*window)->width(), (*window)->height());
  StartWindowGame(engine, content, *prefs, args.game);

  // A fixed number of frames runs on the virtual clock, so its pictures are the same each time.
  const bool virtualClock = args.frames > 0;
  double renderSeconds = 0, simulateSeconds = 0;
  long long triangles = 0;
  int meshes = 0;
  long long frames = 0;
  auto last = Clock::now();
  const auto started = last;
  int status = kExitOk;
  std::size_t nextStep = 0;
  PlayerTrack player;
  for (;;) {
    if (virtualClock && frames >= args.frames) break;
    for (; nextStep < script.size() && script[nextStep].frame <= frames; ++nextStep) {
      const InputStep& s = script[nextStep];
      switch (s.kind) {
        case InputStep::Kind::KeyDown:
        case InputStep::Kind::KeyUp:
          (*window)->PushKey(s.key, s.kind == InputStep::Kind::KeyDown);
          break;
        case InputStep::Kind::Press:
        case InputStep::Kind::Release:
          (*window)->PushMouseButton(s.x, s.y, s.kind == InputStep::Kind::Press);
          break;
        case InputStep::Kind::Type:
          (*window)->PushText(s.text);
          break;
        case InputStep::Kind::Quit:
          (*window)->PushQuit();
          break;
      }
    }
    const WindowRequests asked = (*window)->PumpEvents(engine.input());
    if (asked.quit) break;
    if (asked.escape) {
      // Esc leaves a race for the garage, and the garage for the desktop.
      if (engine.activeScene().name() == names::kGarageScene) break;
      engine.LoadScene(names::kGarageScene);
    }
    const auto now = Clock::now();
    const float dt = virtualClock
                         ? kHeadlessFrameDelta
                         : std::min(static_cast<float>(Seconds(now - last)), kLongestFrame);
    last = now;
    KeepWindowGameOptions(args.game);
    engine.Frame(dt);
    player.Observe(engine);
    if (frames == 0 && !args.shadows.empty())
      engine.SetShadowQuality(args.shadows == "on" ? ShadowQuality::All : ShadowQuality::Disable);
    const auto simulated = Clock::now();
    const int w = (*window)->width(), h = (*window)->height();
    const SceneDrawStats drawn3d = (*scene)->Draw(engine, w, h);
    triangles = drawn3d.triangles;
    meshes = drawn3d.meshes;
    (*ui)->Draw(engine, **scene, w, h);
    ++frames;
    if (virtualClock && frames == args.frames && !args.screenshot.empty()) {
      if (std::string problem = SaveScreenshot(args.screenshot, w, h); !problem.empty()) {
        log.Error(problem);
        status = kExitFailure;
      }
    }
    (*window)->SwapBuffers();
    const auto drawn = Clock::now();
    simulateSeconds += Seconds(simulated - now);
    renderSeconds += Seconds(drawn - simulated);
    // Peers in a room race on the wall clock, so there a virtual frame lasts as long as it says.
    const double shortest =
        !virtualClock ? kFastestFrame : (rooms.IsConnected() ? kHeadlessFrameDelta : 0.0);
    if (const double spent = Seconds(drawn - now); spent < shortest)
      std::this_thread::sleep_for(std::chrono::duration<double>(shortest - spent));
  }
  engine.audio().SetSink(nullptr);
  if (prefs->HasUnsavedChanges() && !prefs->Save()) {
    log.Error("the profile \"" + profilePath + "\" could not be saved (see above)");
    status = kExitFailure;
  }
  if (!args.statsFile.empty()) {
    const double wall = Seconds(Clock::now() - started);
    std::ofstream out(args.statsFile, std::ios::trunc);
    out << "{\"frames\": " << frames << ", \"seconds\": " << wall
        << ", \"fps\": " << (wall > 0 ? static_cast<double>(frames) / wall : 0)
        << ", \"renderSeconds\": " << renderSeconds << ", \"simulateSeconds\": " << simulateSeconds
        << ", \"scene\": " << JsonString(engine.activeScene().name()) << ", \"meshes\": " << meshes
        << ", \"triangles\": " << triangles << ", \"playerTravel\": " << player.travel
        << ", \"playerLateral\": " << player.lateral << "}\n";
    if (!out) {
      log.Error("cannot write " + args.statsFile);
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace gridline
