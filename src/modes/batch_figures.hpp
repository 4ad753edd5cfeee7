#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gridline {

// The figures a batch reports for each track, by name: the report's JSON, its table and the
// budgets of a baseline file all use these names. Rates and shares are 0 to 1.
enum class BatchFigure : std::size_t {
  FailedRaces,
  RacesEnded,
  FinishRate,
  AllFinishRate,
  CarsFinishedPerRace,
  RaceTimeMean,
  RaceTimeStd,
  FinishTimeMean,
  FinishTimeStd,
  LapTimeMean,
  LapTimeStd,
  RespawnsPerRace,
  RespawnsMovedPerRace,
  RacesWithoutRespawn,
  LongestStuckSeconds,
  RacesStuckOver10s,
  WallHitsPerCarLap,
  CarContactsPerCarLap,
  IdleMeanPlace,
  IdleTopFour,
  IdleLastOrUnranked,
  AiPlayerMeanPlace,
  AiPlayerTopFour,
};

struct BatchFigureInfo {
  BatchFigure figure;
  std::string_view name;     // as in JSON and baseline files: "respawnsPerRace"
  std::string_view meaning;  // one line for the table and the docs
  int decimals;              // shown in the table
};

// Every figure, in the report's order. The idle figures come from the races with an idle
// player, the others from the races where the player's car drives itself.
inline constexpr std::array<BatchFigureInfo, 23> kBatchFigures{{
    {BatchFigure::FailedRaces, "failedRaces", "races whose process failed (both players)", 0},
    {BatchFigure::RacesEnded, "racesEnded", "share of races that paid out by themselves", 3},
    {BatchFigure::FinishRate, "finishRate", "share of cars that finished", 3},
    {BatchFigure::AllFinishRate, "allFinishRate", "share of races where every car finished", 3},
    {BatchFigure::CarsFinishedPerRace, "carsFinishedPerRace", "mean cars finished per race", 2},
    {BatchFigure::RaceTimeMean, "raceTimeMean", "s, a race from the track's load to the payout", 1},
    {BatchFigure::RaceTimeStd, "raceTimeStd", "s, standard deviation of the above", 1},
    {BatchFigure::FinishTimeMean, "finishTimeMean", "s, race clock at a car's finish", 1},
    {BatchFigure::FinishTimeStd, "finishTimeStd", "s, standard deviation of the above", 1},
    {BatchFigure::LapTimeMean, "lapTimeMean", "s, a completed lap", 1},
    {BatchFigure::LapTimeStd, "lapTimeStd", "s, standard deviation of the above", 1},
    {BatchFigure::RespawnsPerRace, "respawnsPerRace", "respawns of all cars per race", 2},
    {BatchFigure::RespawnsMovedPerRace, "respawnsMovedPerRace",
     "of those, the ones that moved the car", 2},
    {BatchFigure::RacesWithoutRespawn, "racesWithoutRespawn", "share of races with no respawn", 3},
    {BatchFigure::LongestStuckSeconds, "longestStuckSeconds",
     "s, longest a car stood stuck, over all races", 1},
    {BatchFigure::RacesStuckOver10s, "racesStuckOver10s",
     "share of races with a car stuck over 10 s", 3},
    {BatchFigure::WallHitsPerCarLap, "wallHitsPerCarLap", "wall hits per lap a car completed", 3},
    {BatchFigure::CarContactsPerCarLap, "carContactsPerCarLap",
     "contacts with another car per lap a car completed (each car counts its own)", 3},
    {BatchFigure::IdleMeanPlace, "idleMeanPlace",
     "idle player's mean place (unranked counts as last)", 2},
    {BatchFigure::IdleTopFour, "idleTopFour", "share of races the idle player placed 1 to 4", 3},
    {BatchFigure::IdleLastOrUnranked, "idleLastOrUnranked",
     "share of races the idle player was last or unranked", 3},
    {BatchFigure::AiPlayerMeanPlace, "aiPlayerMeanPlace",
     "player's car driven by its AI: mean place (unranked counts as last)", 2},
    {BatchFigure::AiPlayerTopFour, "aiPlayerTopFour",
     "share of races the AI-driven player placed 1 to 4", 3},
}};

inline constexpr std::size_t kBatchFigureCount = kBatchFigures.size();

constexpr const BatchFigureInfo& InfoOf(BatchFigure figure) {
  return kBatchFigures[static_cast<std::size_t>(figure)];
}

// The figure called `name`, if there is one.
constexpr std::optional<BatchFigure> FindBatchFigure(std::string_view name) {
  for (const BatchFigureInfo& info : kBatchFigures)
    if (info.name == name) return info.figure;
  return std::nullopt;
}

// The table is indexed by the enum: each entry must sit at its own figure's place.
constexpr bool FiguresInOrder() {
  for (std::size_t i = 0; i < kBatchFigureCount; ++i)
    if (static_cast<std::size_t>(kBatchFigures[i].figure) != i) return false;
  return true;
}
static_assert(FiguresInOrder(), "kBatchFigures must list the figures in the enum's order");
static_assert(static_cast<std::size_t>(BatchFigure::AiPlayerTopFour) + 1 == kBatchFigureCount,
              "every figure has its entry");

}  // namespace gridline
