#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/race_start.hpp"
#include "platform/rooms/room_service.hpp"
#include "race/car_result.hpp"

namespace gridline {

class Log;
class PrefsStore;
struct GameContent;

struct OnlineOptions {
  RoomSettings server;
  StartDelays delays;
  std::string name;  // empty: the profile's
  int car = -1;      // -1: the profile's
  int laps = 3;
  double maxSeconds = 600;  // wall clock, from the launch
  // Stop once the player's own car has finished, not waiting for the race's end (the board,
  // the payout): a race with fewer than four cars left cannot end by itself.
  bool untilFinish = false;
  std::string language = "en";
  std::uint64_t seed = 1;
};

struct OnlineOutcome {
  bool joined = false;    // reached a room
  bool started = false;   // the online race proper began on this machine
  bool finished = false;  // the player's own car crossed the line
  bool ended = false;     // it ran to the payout and back to the garage
  std::string room;
  int actor = 0;
  bool wasMaster = false;     // the room's master when it joined
  bool becameMaster = false;  // made master later, when the master left
  int carsInRace = 0;         // cars on the grid once the race began, this device's and others'
  std::vector<BoardRow> board;
  std::vector<std::string> messages;  // what the message line showed, in order
  double seconds = 0;
};

// One player of an online race without a window: the garage's online launch, the training lap
// while the room fills, the race when the master starts it, to the board. Runs on the wall
// clock, as the other players' machines do.
OnlineOutcome RunOnlinePlayer(std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                              Log& log, const OnlineOptions& options);

}  // namespace gridline
