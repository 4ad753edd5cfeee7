#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/race_start.hpp"
#include "platform/rooms/room_service.hpp"

namespace gridline {

class Engine;
struct GameContent;
class PrefsStore;

struct WindowGameOptions {
  std::optional<int> track;  // straight into a race on this track; else the garage
  std::optional<int> car;    // the player's car of that race; else the profile's "index"
  bool autoplay = false;     // the player's car drives itself
  bool debugOverlays = false;
  int laps = 3;
  RoomSettings server;  // where the garage's online button goes
  StartDelays delays;
};

// Starts the game in `engine` as a window shows it: the garage, or a race on the chosen track
// with the player at the wheel. The engine then runs on the window's frames; online races go
// through the engine's room service, when it has one.
void StartWindowGame(Engine& engine, std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                     const WindowGameOptions& options);

// Each frame: a garage opened since (after a race, say) hands its launches the same driver.
void KeepWindowGameOptions(const WindowGameOptions& options);

}  // namespace gridline
