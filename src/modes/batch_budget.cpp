/*
 * Reads a baseline from JSON and holds a finished batch report against it. Parsing gives general
 * budgets, budgets for single tracks and the figures of a stored report; the readers throw
 * FieldError from any depth, and ParseBatchBaseline turns it into a failed Result. CheckBudgets
 * asks the baseline for the bounds of each track and figure and lists those broken, while
 * CompareWithStored ignores bounds and lists the figures that differ from the stored ones. Budgets
 * and stored figures are indexed by BatchFigure, so a name from the file has to pass
 * FindBatchFigure first.
 */
#include "modes/batch_budget.hpp"

#include <charconv>
#include <cstdio>
#include <system_error>

#include "content/game_scenes.hpp"
#include "content/json_fields.hpp"
#include "modes/batch_report.hpp"
#include "platform/files/read_file.hpp"

namespace gridline {

namespace {

using content_detail::FieldError;
using content_detail::FieldList;
using content_detail::Fields;
using content_detail::JsonDocument;
using content_detail::Quote;

// Far past any figure; only keeps a bound finite.
constexpr float kMostBound = 1e9f;

// Every key that names no figure, as one error: a file with two misspelt names is fixed in one
// go, not two.
void RefuseUnknownNames(const Fields& object, const std::vector<std::string>& unknown) {
  // Lets the readers call this after their loops without a test of their own.
  if (unknown.empty()) return;
  std::string names;
  for (const std::string& name : unknown)
    names += (names.empty() ? "" : ", ") + Quote(name);
  // A single unknown name is reported at its own path, several at the object that holds them.
  const std::string field = unknown.size() == 1 ? object.FieldPath(unknown[0]) : object.path();
  throw FieldError(
      field, std::string(unknown.size() == 1 ? "unknown figure name " : "unknown figure names ") +
                 names + " (`gridline help batch` lists them)");
}

BatchBudgets ReadBudgets(Fields object) {
  BatchBudgets budgets{};
  std::vector<std::string> unknown;
  for (const std::string& key : object.Keys()) {
    const std::optional<BatchFigure> figure = FindBatchFigure(key);
    if (!figure) {
      unknown.push_back(key);
      continue;
    }
    Fields bounds = object.Object(key);
    BatchBudget& budget = budgets[static_cast<std::size_t>(*figure)];
    if (bounds.Has("min")) budget.min = bounds.Number("min", -kMostBound, kMostBound);
    if (bounds.Has("max")) budget.max = bounds.Number("max", -kMostBound, kMostBound);
    bounds.Finish();
    // An entry without bounds would look like a limit and check nothing; for a single track, For()
    // would pass over it and use the general budget.
    if (!budget.min && !budget.max) throw FieldError(object.FieldPath(key), "neither min nor max");
    // Equal bounds are accepted and pin the figure to one value.
    if (budget.min && budget.max && *budget.min > *budget.max)
      throw FieldError(object.FieldPath(key), "min is above max");
  }
  RefuseUnknownNames(object, unknown);
  return budgets;
}

int TrackNumber(const Fields& object, const std::string& key) {
  int track = -1;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), track);
  // from_chars stops at the first character that is no digit, so "3x" gives 3 without an error and
  // only the end test refuses it. "-1" parses whole and falls to the range test.
  if (ec != std::errc() || end != key.data() + key.size() || track < 0 || track >= kTrackCount)
    throw FieldError(object.FieldPath(key),
                     "not a track number (0 to " + std::to_string(kTrackCount - 1) + ")");
  return track;
}

std::map<int, BatchStoredFigures> ReadStoredReport(Fields report) {
  std::map<int, BatchStoredFigures> stored;
  const FieldList tracks = report.Array("tracks", 0, kTrackCount);
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    Fields entry = tracks.Object(i);
    const int track = entry.Integer("track", 0, kTrackCount - 1);
    Fields figures = entry.Object("figures");
    // Two entries for the same track share this slot: their figures merge, and one given in both
    // keeps the later value.
    BatchStoredFigures& values = stored[track];
    std::vector<std::string> unknown;
    for (const std::string& key : figures.Keys()) {
      const std::optional<BatchFigure> figure = FindBatchFigure(key);
      if (!figure) {
        unknown.push_back(key);
        continue;
      }
      values[static_cast<std::size_t>(*figure)] = figures.Number(key, -kMostBound, kMostBound);
    }
    RefuseUnknownNames(figures, unknown);
    // The rest of a stored report (templates, sectors) is detail the comparison does not use.
  }
  return stored;
}

std::string Shown(BatchFigure figure, double value) {
  char buffer[64];
  // At least two decimals, even for a figure that asks for fewer: 3.14159 with 0 decimals is shown
  // as 3.14.
  std::snprintf(buffer, sizeof buffer, "%.*f", std::max(2, InfoOf(figure).decimals), value);
  return buffer;
}

}  // namespace

const BatchBudget& BatchBaseline::For(int track, BatchFigure figure) const {
  const std::size_t i = static_cast<std::size_t>(figure);
  if (const auto it = tracks.find(track); it != tracks.end()) {
    const BatchBudget& own = it->second[i];
    // A track's own budget replaces the general one whole, not bound by bound. With a general min
    // 2 and max 8 and a track's max 10, that track has no min.
    if (own.min || own.max) return own;
  }
  return budgets[i];
}

// The sections are optional, and one left out leaves its part of the baseline empty. The first
// FieldError ends the parse, so apart from unknown figure names one fault is reported at a time.
Result<BatchBaseline> ParseBatchBaseline(std::string_view text, const std::string& source) {
  try {
    const JsonDocument doc(text);
    Fields top = doc.Top();
    BatchBaseline baseline;
    // JSON has no comments: a baseline says why its bounds are what they are here.
    if (top.Has("comment")) top.String("comment");
    if (top.Has("budgets")) baseline.budgets = ReadBudgets(top.Object("budgets"));
    if (top.Has("tracks")) {
      Fields tracks = top.Object("tracks");
      for (const std::string& key : tracks.Keys())
        baseline.tracks[TrackNumber(tracks, key)] = ReadBudgets(tracks.Object(key));
    }
    if (top.Has("report")) baseline.report = ReadStoredReport(top.Object("report"));
    top.Finish();
    return baseline;
  } catch (const FieldError& e) {
    return Fail(source + ": " + e.field() + ": " + e.what());
  }
}

Result<BatchBaseline> LoadBatchBaseline(const std::filesystem::path& path) {
  Result<std::string> text = ReadFile(path);
  // The same form as a parse error, with (file) standing where the field's path would be.
  if (!text) return Fail(path.string() + ": (file): " + text.error());
  return ParseBatchBaseline(*text, path.string());
}

// An empty result means that no bound was broken; a figure exactly on its bound passes.
std::vector<std::string> CheckBudgets(const BatchReport& report, const BatchBaseline& baseline) {
  std::vector<std::string> broken;
  for (const BatchTrackReport& t : report.tracks) {
    for (const BatchFigureInfo& info : kBatchFigures) {
      const BatchBudget& budget = baseline.For(t.track.number, info.figure);
      const double value = t.Figure(info.figure);
      const std::string head =
          "budget: track " + std::to_string(t.track.number) + " " + std::string(info.name) + " ";
      if (budget.min && value < *budget.min)
        broken.push_back(head + Shown(info.figure, value) + " < " +
                         Shown(info.figure, *budget.min));
      // The unrounded value is tested, so with 2 decimals 10.001 against a max of 10 is listed as
      // 10.00 > 10.00.
      if (budget.max && value > *budget.max)
        broken.push_back(head + Shown(info.figure, value) + " > " +
                         Shown(info.figure, *budget.max));
    }
  }
  return broken;
}

std::vector<std::string> CompareWithStored(const BatchReport& report,
                                           const BatchBaseline& baseline) {
  std::vector<std::string> lines;
  for (const BatchTrackReport& t : report.tracks) {
    const auto it = baseline.report.find(t.track.number);
    // Only tracks found on both sides are compared; one that is in the stored report alone is not
    // mentioned.
    if (it == baseline.report.end()) continue;
    std::string line;
    for (const BatchFigureInfo& info : kBatchFigures) {
      const std::optional<double>& was = it->second[static_cast<std::size_t>(info.figure)];
      if (!was) continue;
      const std::string now = Shown(info.figure, t.Figure(info.figure));
      const std::string before = Shown(info.figure, *was);
      // Comparing the shown texts drops changes too small to print: 1.231 and 1.234 are both 1.23
      // at 2 decimals, while 1.234 and 1.236 differ as 1.23 and 1.24.
      if (now == before) continue;
      line +=
          (line.empty() ? "" : ", ") + std::string(info.name) + " " + now + " (was " + before + ")";
    }
    if (!line.empty()) lines.push_back("track " + std::to_string(t.track.number) + ": " + line);
  }
  return lines;
}

}  // namespace gridline
