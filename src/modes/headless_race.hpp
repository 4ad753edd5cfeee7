#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modes/race_tally.hpp"
#include "modes/touch_script.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/vehicle/vehicle_settings.hpp"
#include "race/car_result.hpp"

namespace gridline {

class Engine;
struct GameContent;
class Log;
class PrefsStore;

// One offline race with no window, on the virtual clock: the same scenes, cars and race code
// as a windowed race, with the player's car driven by its AI.
struct RaceOptions {
  int track = 0;
  int car = 0;  // car index of the player's car
  std::uint64_t seed = 1;
  int laps = 3;
  int cars = 8;                   // cars on the grid: at most the track's grid slots
  float maxSeconds = 20 * 60;     // race time after which a race that cannot end is stopped
  bool obstacleAvoidance = true;  // the AI drivers' obstacle probes
  bool debugOverlays = false;     // record the waypoint and probe lines every frame
  // The player's touches; without a script the player's car drives itself.
  std::optional<TouchScript> player{};
  // Presses of the in-race menu's buttons at given race times.
  std::vector<TouchScript::Press> presses{};
  // Where to write the race's sound as a WAV file; empty: nobody listens.
  std::string audioOut{};
};

struct RaceCarSummary {
  std::string name;  // scene name, "0-Hornet-player"
  int lapsDone = 0;  // laps completed when the race was left
  // Where the car was and how it moved in the last frame of the track.
  Vec3 position{};
  Quat rotation{};
  Vec3 velocity{};
  Vec3 angularVelocity{};
};

struct RaceOutcome {
  bool ended = false;      // the race paid out and loaded the garage
  float raceSeconds = 0;   // game time from the track's load to the end (or the stop)
  double wallSeconds = 0;  // wall-clock time of the same stretch
  double physicsWallSeconds = 0;
  long long frames = 0;
  std::uint64_t carContacts = 0;  // times two cars began to touch
  std::size_t debugLines = 0;     // lines the overlays recorded in the last frame
  bool audioWritten = false;      // the WAV of audioOut was written
  ResultsTable results;           // the results table as the race left it
  std::vector<BoardRow> board;    // the final board, as the player's screen last showed it
  int credBefore = 0, credAfter = 0, scoreBefore = 0, scoreAfter = 0;
  bool profileSaved = true;  // every change the race made to the profile (the payout) was saved
  std::vector<RaceCarSummary> cars;  // by grid slot
  std::vector<CarTally> tallies;     // by grid slot: wall hits, respawns, laps
  std::vector<TallyEvent> events;    // each wall hit and respawn, in race order
  // The player's car as it raced: its own settings with the profile's tuning applied.
  std::optional<VehicleSettings> playerCar;
};

// The rows the race's board shows right now (none while it is hidden).
std::vector<BoardRow> ShownBoard();

// "top speed 45.2 km/h, drive curve 0.70, traction control 0.69": what the tuning sets.
std::string DescribeTuning(const VehicleSettings& car);

// Sets up what the garage would leave for an offline race (the race-wide state, the car holder
// with its templates, the player's name, the music) in `engine`, which then uses `prefs` as the
// profile, and loads the track. The race then runs with the engine's frames.
void StartOfflineRace(Engine& engine, std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                      const RaceOptions& options);

// The objects a run of the game keeps for its whole length, besides the car holder: the room
// connection (with the player's name), the sound clips and the music controller.
void CreateApplicationServices(Engine& engine, const GameContent& content, const PrefsStore& prefs);

// Drives the race loaded in `engine` (its track scene active) to the payout and the garage's
// load, or until `maxSeconds` of race time pass, and reports it.
RaceOutcome DriveLoadedRace(Engine& engine, PrefsStore& prefs, const RaceOptions& options);

// Runs the race from the track's load through the countdown, the laps and the results to the
// payout into `prefs` and the load of the garage; or until `maxSeconds` of race time pass.
// The options are checked by the caller (track and car in range, laps above 0).
RaceOutcome RunHeadlessRace(std::shared_ptr<const GameContent> content, PrefsStore& prefs, Log& log,
                            const RaceOptions& options);

}  // namespace gridline
