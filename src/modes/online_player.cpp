/*
 * Plays one online race from the garage in real time and records what the player would see. It
 * connects the garage session to a room service, presses Online, then runs frames paced by the
 * wall clock while noting the room, messages, board and finish. The loop ends when the garage
 * returns after a started race, when the player finishes if that was asked for, or when time runs
 * out; then the connection is closed.
 */
#include "modes/online_player.hpp"

#include <chrono>
#include <thread>

#include "garage/slide_menu.hpp"
#include "modes/garage_session.hpp"
#include "modes/headless_race.hpp"
#include "modes/net_car_factory.hpp"
#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/car_holder.hpp"
#include "race/car_naming.hpp"
#include "race/lap_counter.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60;

std::string MessageLine() {
  const CarDriver* driver = CarDriver::instance.get();
  const UIText* line = driver ? driver->btimeText.get() : nullptr;
  return line && line->object().activeInHierarchy() ? line->text() : std::string();
}

int CarsOnGrid() {
  const CarDriver* driver = CarDriver::instance.get();
  int n = 0;
  if (driver) {
    for (const ObjectRef& car : driver->cars)
      n += car ? 1 : 0;
  }
  return n;
}

// Looks for a ranked result row marked as the player's own; other cars' finishes do not count.
bool PlayerFinished() {
  for (const CarResult& row : LapCounter::results) {
    if (row.mine && IsRanked(row)) return true;
  }
  return false;
}

}  // namespace

OnlineOutcome RunOnlinePlayer(std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                              Log& log, const OnlineOptions& options) {
  OnlineOutcome out;
  RoomService rooms(log);
  // Declared after rooms, so it is destroyed first and its engine does not outlive the service it
  // points to.
  GarageSession garage(std::move(content), prefs, log, options.language, options.seed, &rooms);
  Engine& engine = garage.engine();
  rooms.SetObjectFactory(NetCarFactory(engine));
  NetworkEngine* net = NetworkEngine::instance.get();
  if (!net) return out;
  // Server and delays must be in place before Online is pressed below.
  net->connection = options.server;
  net->delays = options.delays;
  if (!options.name.empty()) garage.SetName(options.name);
  if (options.car >= 0) garage.Select(options.car);
  garage.SetLaps(options.laps);
  garage.menu().Online();

  const auto started = Clock::now();
  auto next = started;
  auto last = started;
  while (std::chrono::duration<double>(Clock::now() - started).count() < options.maxSeconds) {
    const auto now = Clock::now();
    // A stall of 250 ms advances the game by 0.1 s. The floor below keeps the first pass, where
    // almost no time has gone by, above zero.
    const float dt =
        static_cast<float>(std::min(0.1, std::chrono::duration<double>(now - last).count()));
    last = now;
    engine.Frame(std::max(dt, 1e-4f));
    if (rooms.InRoom() && !out.joined) {
      out.joined = true;
      out.room = rooms.roomName();
      out.actor = rooms.LocalActorNumber();
      out.wasMaster = rooms.IsMasterClient();
    }
    // Set only for a player who joined as an ordinary member and took over later.
    if (rooms.InRoom() && !out.wasMaster && rooms.IsMasterClient()) out.becameMaster = true;
    const std::string line = MessageLine();
    // Stores changes, not frames: A, A, B, A is kept as A, B, A.
    if (!line.empty() && (out.messages.empty() || out.messages.back() != line))
      out.messages.push_back(line);
    const bool inRace = engine.activeScene().name() != names::kGarageScene;
    if (inRace && net->onlineStarted && CarDriver::instance && !CarDriver::startMulti &&
        CarsOnGrid() > 0) {
      out.started = true;
      out.carsInRace = std::max(out.carsInRace, CarsOnGrid());
    }
    if (inRace && out.started) {
      if (std::vector<BoardRow> shown = ShownBoard(); !shown.empty()) out.board = std::move(shown);
      out.finished = out.finished || PlayerFinished();
    }
    // Needs started, since the garage is also the active scene before the launch.
    if (out.started && !inRace) {
      out.ended = true;
      break;
    }
    if (options.untilFinish && out.finished) break;
    // Advances from the planned time, not from now, so a late frame is followed by shorter waits
    // until the schedule is met.
    next +=
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    std::this_thread::sleep_until(next);
  }
  if (!out.ended && out.board.empty()) out.board = ShownBoard();
  out.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  net->Disconnect();
  // Services the connection for up to 20 passes of 5 ms, about 100 ms, so the disconnect can
  // complete without waiting forever.
  for (int k = 0; k < 20 && rooms.IsConnected(); ++k) {
    rooms.Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return out;
}

}  // namespace gridline
