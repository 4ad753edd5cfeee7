#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modes/batch_figures.hpp"
#include "platform/base/result.hpp"

namespace gridline {

struct BatchReport;

// The bounds a figure must keep on a track; a bound left out is not checked.
struct BatchBudget {
  std::optional<double> min, max;
};
using BatchBudgets = std::array<BatchBudget, kBatchFigureCount>;
// Figures of a stored report: those it had.
using BatchStoredFigures = std::array<std::optional<double>, kBatchFigureCount>;

// A baseline file (`gridline batch --baseline FILE`):
//
//     {
//       "comment": "why these bounds (any text; JSON has no comments)",
//       "budgets": {"respawnsPerRace": {"max": 1.0}, "carsFinishedPerRace": {"min": 7.5}},
//       "tracks": {"2": {"respawnsPerRace": {"max": 3.0}}},
//       "report": { ...a report as --out writes it... }
//     }
//
// "budgets" hold for every track; a track's entry under "tracks" replaces the budget of each
// figure it names on that track. "report", optional, is an earlier report to compare with: only
// its tracks' "track" and "figures" are read. Names are those of kBatchFigures; a name that is
// not one is an error naming it (every one of them, not only the first).
struct BatchBaseline {
  BatchBudgets budgets{};
  std::map<int, BatchBudgets> tracks;
  std::map<int, BatchStoredFigures> report;

  // The budget of `figure` on `track`: the track's own when it names one.
  const BatchBudget& For(int track, BatchFigure figure) const;
};

Result<BatchBaseline> ParseBatchBaseline(std::string_view text, const std::string& source);
Result<BatchBaseline> LoadBatchBaseline(const std::filesystem::path& path);

// Every budget the report breaks, one line each, by track and then in the figures' order:
// "budget: track 2 respawnsPerRace 3.40 > 1.00".
std::vector<std::string> CheckBudgets(const BatchReport& report, const BatchBaseline& baseline);

// The figures that differ from the baseline's stored report, one line per track:
// "track 2: respawnsPerRace 3.40 (was 1.20), wallHitsPerCarLap 2.100 (was 2.500)". Empty
// without a stored report.
std::vector<std::string> CompareWithStored(const BatchReport& report,
                                           const BatchBaseline& baseline);

}  // namespace gridline
