/*
 * Runs an offline race without a window by calling engine frames in a loop until the garage scene
 * returns or the race time limit passes. RunHeadlessRace builds an engine, has StartOfflineRace
 * prepare the statics, objects and track, and hands over to DriveLoadedRace, which the garage
 * session also calls for a track it launched itself. Each pass feeds button presses and touches
 * in, advances one frame, then copies out what the cars and board show. The copying has to happen
 * during the race, because the track's objects are no longer there to read once the garage has
 * loaded.
 */
#include "modes/headless_race.hpp"

#include <chrono>
#include <cstdio>

#include "ai/ai_driver_controller.hpp"
#include "ai/show_controller_raycasts.hpp"
#include "ai/show_way_lines.hpp"
#include "content/car_holder_builder.hpp"
#include "content/game_scenes.hpp"
#include "content/sound_bank.hpp"
#include "garage/profile_keys.hpp"
#include "garage/slide_menu.hpp"
#include "online/network_engine.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/debug/debug_lines.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/car_holder.hpp"
#include "race/car_parts.hpp"
#include "race/lap_counter.hpp"
#include "race/music_controller.hpp"
#include "race/race_statics.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

// The application-wide objects a race expects to find, as the garage would have left them.
void CreateApplicationObjects(Engine& engine, const GameContent& content, const PrefsStore& prefs,
                              const RaceOptions& options) {
  // The holder has to exist before the loop, which reads it through CarHolder::instance. The
  // options are set on its cars here, ahead of the track load in StartOfflineRace.
  BuildCarHolder(engine.activeScene(), content.cars);
  for (const ObjectRef& car : CarHolder::instance->cars) {
    if (!car) continue;
    if (auto* counter = car->GetComponent<LapCounter>()) counter->totalLaps = options.laps;
    if (auto* ai = car->GetComponent<AIDriverController>())
      ai->useObstacleAvoidance = options.obstacleAvoidance;
    if (auto* lines = car->GetComponent<ShowWayLines>()) lines->show = options.debugOverlays;
    if (auto* probes = car->GetComponent<ShowControllerRaycasts>())
      probes->show = options.debugOverlays;
  }
  engine.debugLines().enabled = options.debugOverlays;
  CreateApplicationServices(engine, content, prefs);
}

void Press(CarDriver& controller, TouchScript::Button button) {
  switch (button) {
    case TouchScript::Button::Pause:
      controller.Pause();
      break;
    case TouchScript::Button::Sound:
      controller.Sound();
      break;
    case TouchScript::Button::Music:
      controller.Music();
      break;
    case TouchScript::Button::Shadow:
      controller.Shadow();
      break;
  }
}

// Hidden text counts as empty, including text whose parent is switched off; ShownBoard relies on
// this to find the end of the board.
std::string TextOf(const ComponentRef<UIText>& text) {
  return text && text->object().activeInHierarchy() ? text->text() : std::string();
}

}  // namespace

// Reads rows from the top and stops at the first whose place column is empty. With rows 0 to 2
// showing and row 3 hidden, three rows come back. The four text lists are read with one index, so
// the others must be at least as long as time1Text.
std::vector<BoardRow> ShownBoard() {
  std::vector<BoardRow> rows;
  for (std::size_t i = 0; i < LapCounter::time1Text.size(); ++i) {
    BoardRow row{TextOf(LapCounter::time1Text[i]), TextOf(LapCounter::time1aText[i]),
                 TextOf(LapCounter::time1bText[i]), TextOf(LapCounter::bonusText[i])};
    if (row.placeAndDriver.empty()) break;
    rows.push_back(std::move(row));
  }
  return rows;
}

void CreateApplicationServices(Engine& engine, const GameContent& content,
                               const PrefsStore& prefs) {
  Object& network = engine.CreateObject(names::kNetworkEngine);
  auto& net = network.AddComponent<NetworkEngine>();
  net.myName = prefs.GetString(keys::kMyName.name, keys::kMyName.def);
  NetworkEngine::instance = ComponentRef<NetworkEngine>(&net);
  // Keeps the connection object through the scene loads that follow.
  engine.KeepAlive(network);
  for (const AudioClipPtr& clip : content.sounds)
    engine.audio().AddClip(clip);
  std::vector<AudioClipPtr> ziks;
  // Pushes one entry for each number, so position n in the list belongs to music clip n.
  for (int n = 0; n < kMusicTrackCount; ++n)
    ziks.push_back(FindSound(content.sounds, MusicClipName(n)));
  engine.CreateObject(names::kMusicController).AddComponent<MusicController>(std::move(ziks));
}

void StartOfflineRace(Engine& engine, std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                      const RaceOptions& options) {
  // Nothing of an earlier race in this process carries over; then what the garage's launch
  // leaves behind for an offline race (the online flags stay off).
  ResetRaceStatics();
  // These statics are the launch parameters: set after the reset, which would otherwise undo them,
  // and before the track scene loads.
  CarDriver::carPlayer = options.car;
  CarDriver::gridCars = options.cars;
  CarDriver::autoplay = !options.player;
  SlideMenu::next = options.track;

  engine.SetPrefs(&prefs);
  RegisterGameScenes(engine, content);
  CreateApplicationObjects(engine, *content, prefs, options);
  // The application's first frame, as the garage would be: the race's timers keep 0 for "not
  // running", so a race must not start at game time 0.
  engine.Frame(kHeadlessFrameDelta);
  engine.LoadSceneNow(names::TrackSceneName(options.track));
  if (Object* overlay = engine.activeScene().FindByName(names::kDeveloperOverlay, true))
    overlay->SetActive(options.debugOverlays);
}

// Formats with fixed decimals, so a curve shape of 0.7 prints as 0.700. Output longer than the
// buffer is cut short, not written past its end.
std::string DescribeTuning(const VehicleSettings& car) {
  char text[96];
  std::snprintf(text, sizeof text, "top speed %.1f km/h, drive curve %.3f, traction control %.3f",
                static_cast<double>(car.maxForwardSpeed), static_cast<double>(car.driveCurveShape),
                static_cast<double>(car.tractionControl));
  return text;
}

RaceOutcome RunHeadlessRace(std::shared_ptr<const GameContent> content, PrefsStore& prefs, Log& log,
                            const RaceOptions& options) {
  // Read before set-up, so the reported "before" values cover the whole run; they replace the ones
  // DriveLoadedRace takes after the track has loaded.
  const int credBefore = prefs.GetInt(keys::kCred.name, keys::kCred.def);
  const int scoreBefore = prefs.GetInt(keys::kScore.name, keys::kScore.def);
  Engine engine(log, options.seed);
  const auto wallStart = std::chrono::steady_clock::now();
  // Recording begins before set-up, so sounds started by the track's load are captured too.
  if (!options.audioOut.empty()) engine.audio().StartRecording();
  StartOfflineRace(engine, std::move(content), prefs, options);
  RaceOutcome out = DriveLoadedRace(engine, prefs, options);
  out.credBefore = credBefore;
  out.scoreBefore = scoreBefore;
  // Replaces the loop's own figure with one that includes building the scenes.
  out.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  if (!options.audioOut.empty()) out.audioWritten = engine.audio().WriteWav(options.audioOut);
  // The profile belongs to the caller, so the engine is detached from it before being destroyed on
  // return.
  engine.SetPrefs(nullptr);
  return out;
}

// Expects the track to be active already. The result tells the two exits apart: ended is true only
// when a frame run here brought the garage in, and stays false on the time limit.
RaceOutcome DriveLoadedRace(Engine& engine, PrefsStore& prefs, const RaceOptions& options) {
  RaceOutcome out;
  out.credBefore = prefs.GetInt(keys::kCred.name, keys::kCred.def);
  out.scoreBefore = prefs.GetInt(keys::kScore.name, keys::kScore.def);
  const auto wallStart = std::chrono::steady_clock::now();
  const float start = engine.time().time;
  out.cars.resize(CarDriver::totalCars);
  RaceTally tally(out.cars.size());
  CarPartsBySlot carParts;
  std::size_t nextPress = 0;
  while (engine.activeScene().name() != names::kGarageScene) {
    // Tested before a frame, not during it, so a stopped race can run slightly past maxSeconds.
    if (engine.time().time - start >= options.maxSeconds) break;
    const float raceTime = engine.time().time - start;
    // The cursor only moves forward, so presses must be sorted by time. With presses at 1.0, 1.0
    // and 2.5, a race time of 1.01 delivers the first two and leaves the third. A press that falls
    // due while there is no CarDriver is dropped, not kept for later.
    for (; nextPress < options.presses.size() && options.presses[nextPress].at <= raceTime;
         ++nextPress) {
      if (CarDriver* controller = CarDriver::instance.get())
        Press(*controller, options.presses[nextPress].button);
    }
    // Touches are set before the frame so that this frame's update sees them.
    if (options.player) {
      Input& input = engine.input();
      input.SetTouches(options.player->TouchesAt(raceTime, static_cast<float>(input.screenWidth()),
                                                 static_cast<float>(input.screenHeight())));
    }
    engine.Frame(kHeadlessFrameDelta);
    ++out.frames;
    // Leaves before any car is read, so the summaries keep the values of the last frame on the
    // track.
    if (engine.activeScene().name() == names::kGarageScene) {
      out.ended = true;
      break;
    }
    tally.Observe(engine);
    // Copied on each frame once endtime is set, since it is not known beforehand which frame will
    // be the board's last.
    if (LapCounter::endtime != 0) out.board = ShownBoard();
    out.debugLines = engine.debugLines().lines().size();
    if (engine.activeScene().hasPhysics())
      out.carContacts = engine.activeScene().physics().bodyContactCount();
    for (std::size_t i = 0; i < out.cars.size(); ++i) {
      const CarParts* parts = carParts.At(i);
      const LapCounter* counter = parts ? parts->counter.get() : nullptr;
      // A slot without a car or counter is skipped and keeps what was last recorded for it.
      if (!counter) continue;
      const Object* car = parts->car.get();
      out.cars[i].name = car->name();
      // Taken once, from the first frame in which the tagged car has physics.
      if (!out.playerCar && car->CompareTag(names::kPlayerTag)) {
        if (const VehiclePhysics* physics = parts->physics.get())
          out.playerCar = physics->settings();
      }
      // nLap includes the lap under way, so 3 means two laps done. At 0 the difference is -1 and
      // the maximum keeps 0; it also stops the count from falling later.
      out.cars[i].lapsDone = std::max(out.cars[i].lapsDone, counter->nLap - 1);
      out.cars[i].position = car->transform().position();
      out.cars[i].rotation = car->transform().rotation();
      if (const RigidBody* body = parts->body.get()) {
        out.cars[i].velocity = body->velocity();
        out.cars[i].angularVelocity = body->angularVelocity();
      }
    }
  }
  out.raceSeconds = engine.time().time - start;
  out.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  out.physicsWallSeconds = engine.physicsWallSeconds();
  // The results are static, so they can still be read after the track scene has gone.
  out.results = LapCounter::results;
  out.tallies = tally.cars();
  out.events = tally.events();
  // A stopped race may not have reached endtime, so its board is read from the screen now.
  if (!out.ended) out.board = ShownBoard();
  out.credAfter = prefs.GetInt(keys::kCred.name, keys::kCred.def);
  out.scoreAfter = prefs.GetInt(keys::kScore.name, keys::kScore.def);
  out.profileSaved = !prefs.HasUnsavedChanges();
  return out;
}

}  // namespace gridline
