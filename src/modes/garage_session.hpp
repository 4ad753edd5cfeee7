#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "content/game_scenes.hpp"
#include "garage/tuning_rows.hpp"
#include "modes/headless_race.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"

namespace gridline {

class PrefsStore;
class RoomService;
class SlideMenu;

// What the garage shows, read from its controller and objects.
struct GarageView {
  int car = 0;
  int carCount = 0;
  std::string carName;
  bool owned = false;
  int price = 0;
  float massKg = 0;
  int credits = 0;
  int score = 0;
  std::string playerName;
  std::string status;     // the label under the car
  std::string message;    // the message line; empty while hidden
  std::string priceLine;  // for a car not owned
  struct Row {
    const char* name;  // "speed", "accel", "brake"
    TuningLevels levels;
  };
  std::array<Row, 3> rows{};
  int stepPrice = kTuningStepPrice;
  std::string language;
};

// The garage headless: the garage scene with its controller on a real profile, in an engine of
// its own, driven by the same handlers its buttons call. One session per command.
class GarageSession {
 public:
  // `rooms`, when given, is the room service the garage's online launch connects through.
  GarageSession(std::shared_ptr<const GameContent> content, PrefsStore& prefs, Log& log,
                const std::string& language, std::uint64_t seed = 1, RoomService* rooms = nullptr);
  ~GarageSession();
  GarageSession(const GarageSession&) = delete;
  GarageSession& operator=(const GarageSession&) = delete;

  SlideMenu& menu() const;
  Engine& engine() { return engine_; }
  GarageView View() const;
  // Slides the carousel to `car` and remembers it as the car to race; false when out of range.
  bool Select(int car);
  // "" when done, else the garage's own (localised) message of the refusal.
  std::string Buy();
  std::string Tune(TuningRow row);
  void SetName(const std::string& name);
  // The laps of every race launched from here.
  void SetLaps(int laps);

  struct Launch {
    std::string refused;  // the garage's message when it would not launch
    int track = -1;
    RaceOutcome race;
  };
  // The offline launch: the next track of the cycle, the race headless to its payout and back
  // to a new garage. `options` gives the laps and the time limit; track and car are the garage's.
  Launch Race(const RaceOptions& options);

 private:
  // Runs physics steps until the carousel rests (a few dozen at most).
  void Settle();
  std::string Refusal() const;

  std::shared_ptr<const GameContent> content_;
  PrefsStore& prefs_;
  Engine engine_;
};

const char* TuningRowName(TuningRow row);

}  // namespace gridline
