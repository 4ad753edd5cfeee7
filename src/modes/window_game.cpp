/*
 * Starts the game in an engine, either straight in an offline race or in the garage. The garage
 * path is built in order: statics reset, scenes registered, services created, room and network
 * settings handed over, one frame run, then the garage scene loaded. KeepWindowGameOptions comes
 * last, when there is a garage menu to receive the autoplay choice.
 */
#include "modes/window_game.hpp"

#include "modes/net_car_factory.hpp"
#include "online/network_engine.hpp"

#include "content/game_scenes.hpp"
#include "garage/profile_keys.hpp"
#include "garage/slide_menu.hpp"
#include "modes/headless_race.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/time/time.hpp"
#include "race/car_driver.hpp"
#include "race/race_statics.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void StartWindowGame(Engine& engine, std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                     const WindowGameOptions& options) {
  if (options.track) {
    RaceOptions race;
    race.track = *options.track;
    race.car = options.car.value_or(ReadInt(prefs, keys::kIndex));
    race.laps = options.laps;
    race.debugOverlays = options.debugOverlays;
    // An empty script: nobody touches anything, so the player's own hands drive.
    if (!options.autoplay) race.player = TouchScript{};
    StartOfflineRace(engine, std::move(content), prefs, race);
    return;
  }
  ResetRaceStatics();
  engine.SetPrefs(&prefs);
  RegisterGameScenes(engine, content);
  CreateApplicationServices(engine, *content, prefs);
  if (RoomService* rooms = engine.rooms()) rooms->SetObjectFactory(NetCarFactory(engine));
  // The instance is looked up after the services are created, and the settings must be in place
  // before its Connect uses them.
  if (NetworkEngine* net = NetworkEngine::instance.get()) {
    net->connection = options.server;
    net->delays = options.delays;
  }
  // The application's first frame: a race's timers keep 0 for "not running".
  engine.Frame(kHeadlessFrameDelta);
  engine.LoadSceneNow(names::kGarageScene);
  KeepWindowGameOptions(options);
}

void KeepWindowGameOptions(const WindowGameOptions& options) {
  // The menu can be absent, as during a race, while CarDriver's flag is static and needs no
  // instance.
  if (SlideMenu* garage = SlideMenu::instance.get()) garage->autoplay = options.autoplay;
  CarDriver::autoplay = options.autoplay;
}

}  // namespace gridline
