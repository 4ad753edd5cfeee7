#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scenes.hpp"

namespace gridline {

class Log;
class PrefsStore;

struct CareerOptions {
  int races = 10;
  std::uint64_t seed = 1;
  bool buyCheapest = false;  // before each race, buy the cheapest car the balance affords
  bool tuneAuto = false;     // before each race, spend on the raced car's tuning steps
  int laps = 3;
  float maxSeconds = 20 * 60;
  std::string language = "en";  // of the garage's texts, and so of a refusal's message
};

struct CareerRace {
  int number = 0;  // 1..races
  int track = -1;
  int car = 0;
  std::string carName;
  int place = 0;  // 1..8, 0 unranked
  int payoutCredits = 0, payoutScore = 0;
  int credits = 0, score = 0;  // the profile's after the race
  std::vector<std::string> bought;
  int upgrades = 0;  // tuning steps paid before this race
  bool ended = false;
};

struct CareerReport {
  int startCredits = 0, startScore = 0;
  std::vector<CareerRace> races;
  std::string refused;  // the garage's message when a launch was refused (the career stops)
};

// Garage, launch, race, payout, back: `options.races` times in one run of the game on the real
// profile, so the track cycle runs through all the tracks before any comes again. `progress`
// hears each race as it ends.
CareerReport RunCareer(std::shared_ptr<const GameContent> content, PrefsStore& prefs, Log& log,
                       const CareerOptions& options,
                       const std::function<void(const CareerRace&)>& progress = {});

// Credits and score over the races, as an SVG of two lines.
std::string CareerSvg(const CareerReport& report);

}  // namespace gridline
