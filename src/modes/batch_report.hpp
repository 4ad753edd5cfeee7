#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "modes/batch_figures.hpp"
#include "modes/batch_race.hpp"

namespace gridline {

// What the report needs to know of a track and of the car templates, from the content.
struct BatchTrackInfo {
  int number = 0;
  std::string name;
  float lapMetres = 0;  // the centre line's length
};
struct BatchCarInfo {
  std::string name;  // template name
  int price = 0;     // credits
};

inline constexpr int kBatchSectors = 10;

// One tenth of the lap, measured from the start line.
struct BatchSector {
  int number = 1;  // 1 to 10
  double fromMetres = 0, toMetres = 0;
  int respawns = 0;
  int wallHits = 0;
};

// How one car template placed as an opponent (grid slots 2 to 8, which all drive with the same
// handicap) in the races the player's car drove itself.
struct BatchTemplateFigures {
  std::string name;
  int price = 0;
  int starts = 0;
  double meanPlace = 0;  // unranked counts as last
  double finishRate = 0;
};

struct BatchTrackReport {
  BatchTrackInfo track;
  int aiRaces = 0;    // races with the player's car driving itself that ran to a result
  int idleRaces = 0;  // races with an idle player that did
  std::array<double, kBatchFigureCount> figures{};
  std::vector<BatchTemplateFigures> templates;  // in catalogue order, those that raced
  std::array<BatchSector, kBatchSectors> sectors{};
  int troubleSector = 0;  // 1 to 10: most respawns, then most wall hits; 0 when none had any

  double Figure(BatchFigure f) const { return figures[static_cast<std::size_t>(f)]; }
};

struct BatchFailedRace {
  BatchRaceKey key;
  std::string failure;
};

struct BatchReport {
  int laps = 3;
  std::vector<std::uint64_t> seeds;
  std::vector<BatchTrackReport> tracks;  // by track number
  std::vector<BatchFailedRace> failed;   // in race order
};

// The report of a batch from its races' results: a pure function, so every figure can be
// checked on a few hand-made results. Tracks are those of `tracks` that have results, by
// number; `cars` is the catalogue in carousel order.
BatchReport MakeBatchReport(const std::vector<BatchRaceResult>& results,
                            const std::vector<BatchTrackInfo>& tracks,
                            const std::vector<BatchCarInfo>& cars, int laps,
                            const std::vector<std::uint64_t>& seeds);

// The report as JSON (what `--out` writes) and as tables for a terminal. The same report gives
// the same bytes.
std::string BatchReportJson(const BatchReport& report);
std::string BatchReportTable(const BatchReport& report);

// A figure as the JSON has it: at most six decimals, trailing zeros dropped ("0.25", "3").
std::string FigureText(double value);

}  // namespace gridline
