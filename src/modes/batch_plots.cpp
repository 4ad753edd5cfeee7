/*
 * Turns batch race results into two standalone SVG documents, returned as strings. LapTimesSvg
 * groups the opponents' laps by track and price class, fits a time axis to them, then writes dots,
 * quartile boxes and labels; RespawnsSvg lays the tracks out in a grid and marks events on their
 * ground plans. Both use only successful races whose player is Ai, and both write front to back,
 * so later elements paint over earlier ones. Header opens the svg element and the calling function
 * closes it at its end.
 */
#include "modes/batch_plots.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "content/svg_text.hpp"
#include "content/track.hpp"
#include "content/track_outline_svg.hpp"

namespace gridline {

namespace {

// Every plot stays a file a viewer opens at once, whatever the batch's size: past these, the
// marks drawn are an even sample (the boxes and counts still use every value).
constexpr std::size_t kMostDotsPerStrip = 400;
// Applied to wall hits and respawns separately, so one track's cell can hold up to twice this many
// marks.
constexpr std::size_t kMostMarksPerTrack = 1500;

constexpr const char* kFont = "font-family=\"sans-serif\"";

// Layout is computed in double and narrowed to float only here, where it becomes text.
std::string F(double v) {
  return SvgNumber(static_cast<float>(v));
}

// Deterministic horizontal spread of the dots in a strip: the golden ratio's fractions fill
// the strip evenly without clumps.
double Spread(std::size_t i) {
  // The result lies in [0, 1): i = 0, 1, 2, 3 give about 0, 0.618, 0.236, 0.854, so neighbours in
  // the list land far apart.
  const double x = static_cast<double>(i) * 0.6180339887498949;
  return x - std::floor(x);
}

// Every k-th of n, so at most `most` are drawn.
std::size_t Stride(std::size_t n, std::size_t most) {
  // Division rounded up: 401 values with a limit of 400 give a stride of 2 and 201 marks. An empty
  // list gives 1, so a loop stepping by the result still advances. `most` must not be 0.
  return n <= most ? 1 : (n + most - 1) / most;
}

// The label is plain text and must go through SvgText when written. The colour is not owned; it
// points at string literals.
struct PriceClass {
  std::string label;
  const char* colour;
};

// The templates' price classes: the free cars, then the paid ones in three by price (fewer
// classes when there are fewer paid cars), and one for templates the catalogue lacks.
struct PriceClasses {
  // The position in this list is the class's number everywhere else, and also the order of the
  // legend and of the strips.
  std::vector<PriceClass> classes;
  std::map<std::string, std::size_t> ofTemplate;

  // Example: prices 0, 100, 200, 300 and 400 leave four paid cars and three groups with cuts at 0,
  // 1 and 2. The classes become free, 100, 200, and 300 to 400, followed by the one for unknown
  // templates.
  explicit PriceClasses(const std::vector<BatchCarInfo>& cars) {
    // The first colour is kept for the free class even when no car is free, so the paid classes
    // have the same colours in both cases.
    static constexpr const char* kColours[] = {"#2a9d8f", "#e9c46a", "#f4a261", "#e63946"};
    std::vector<int> paid;
    bool anyFree = false;
    for (const BatchCarInfo& c : cars) {
      if (c.price > 0) {
        paid.push_back(c.price);
      } else {
        anyFree = true;
      }
    }
    // The cuts, the price ranges in the labels and the binary search below all rely on ascending
    // order.
    std::sort(paid.begin(), paid.end());
    const std::size_t groups = std::min<std::size_t>(3, paid.size());
    // Class k of the paid cars holds the prices from paid[cut[k]] on.
    std::vector<std::size_t> cut;
    // There are never more groups than paid cars, so the cuts strictly increase and no group is an
    // empty range. Without paid cars there are no groups at all.
    for (std::size_t k = 0; k < groups; ++k)
      cut.push_back(k * paid.size() / groups);
    const std::size_t firstPaid = anyFree ? 1 : 0;
    if (anyFree) classes.push_back({"free", kColours[0]});
    for (std::size_t k = 0; k < groups; ++k) {
      const int from = paid[cut[k]];
      // A class ends at the price just before the next cut, and the last class at the highest
      // price.
      const int to = paid[(k + 1 < groups ? cut[k + 1] : paid.size()) - 1];
      classes.push_back({from == to
                             ? std::to_string(from) + " credits"
                             : std::to_string(from) + " to " + std::to_string(to) + " credits",
                         kColours[k + 1]});
    }
    for (const BatchCarInfo& c : cars) {
      std::size_t k = 0;
      if (c.price > 0) {
        // lower_bound finds the first position of this price, so cars of equal price share a class
        // even when a cut falls between them. In the example, price 300 is at position 2; three
        // cuts are at or below it, giving group 2 and class 1 + 2 = 3.
        const auto at = static_cast<std::size_t>(
            std::lower_bound(paid.begin(), paid.end(), c.price) - paid.begin());
        k = firstPaid + static_cast<std::size_t>(std::upper_bound(cut.begin(), cut.end(), at) -
                                                 cut.begin() - 1);
      }
      ofTemplate[c.name] = k;
    }
    // Added last, so it takes the highest number and the numbers already stored in ofTemplate stay
    // valid.
    unknown = classes.size();
    classes.push_back({"not in the catalogue", "#9a9a9a"});
  }

  // The number returned is always a valid index into classes, because a name not in the map falls
  // back to the last class.
  std::size_t Of(const std::string& name) const {
    const auto it = ofTemplate.find(name);
    return it == ofTemplate.end() ? unknown : it->second;
  }

  std::size_t unknown = 0;
};

// Linear interpolation between the two nearest values; the input must be ascending and q within 0
// to 1. For 10, 20, 30, 40 and q = 0.25 the position is 0.75, which gives 17.5.
double Quantile(const std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(at));
  // At q = 1, or with a single value, there is no next element, so the last one is used twice.
  const std::size_t hi = std::min(lo + 1, sorted.size() - 1);
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// A round step for about `ticks` ticks over `span`: 1, 2 or 5 times a power of ten.
double NiceStep(double span, int ticks) {
  // The span must be above 0, or the logarithm has no finite value. A span of 35 with 8 ticks
  // gives raw 4.375 and power 1, so the step is 5.
  const double raw = span / ticks;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // Reached only if rounding in the logarithm puts raw just above ten times the power.
  return 10 * power;
}

// A tick's label with as many decimals as the step needs.
std::string Tick(double value, double step) {
  char buffer[32];
  // A step of 5 shows whole numbers, 0.5 one decimal and 0.05 two.
  const int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Leaves the svg element open, so the caller must append the closing tag. The white rectangle
// comes first to lie beneath everything drawn later.
std::string Header(double width, double height, const std::string& title) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << F(width)
      << "\" height=\"" << F(height) << "\" viewBox=\"0 0 " << F(width) << " " << F(height)
      << "\">\n<title>" << SvgText(title) << "</title>\n"
      << "<rect width=\"" << F(width) << "\" height=\"" << F(height) << "\" fill=\"#ffffff\"/>\n";
  return svg.str();
}

// Returns unescaped text and needs t.track to be set.
std::string TrackLabel(const BatchPlotTrack& t) {
  return "Track " + std::to_string(t.number) + ": " + t.track->spec.name;
}

// At most `columns` characters of a label, with an ellipsis when cut.
std::string Short(const std::string& text, std::size_t columns) {
  // Lengths are counted in bytes, so accented letters use up more than one column. Call this
  // before SvgText: cutting escaped text could split an entity.
  if (text.size() <= columns) return text;
  // One column is kept for the ellipsis: a limit of 16 keeps at most 15 bytes of the text.
  // `columns` must be at least 1, since 0 would wrap around.
  std::size_t cut = columns - 1;
  // Never inside a UTF-8 letter.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return text.substr(0, cut) + "\xE2\x80\xA6";
}

}  // namespace

// Works in three passes: collect the laps and their extremes, settle the axis and the strips to
// show, then write the drawing. The scale is shared by all tracks, so columns can be compared
// directly.
std::string LapTimesSvg(const std::vector<BatchRaceResult>& results,
                        const std::vector<BatchPlotTrack>& tracks,
                        const std::vector<BatchCarInfo>& cars) {
  const PriceClasses classes(cars);
  const std::size_t nClasses = classes.classes.size();
  // laps[track][class]: every opponent lap, in race order.
  std::vector<std::vector<std::vector<double>>> laps(tracks.size(),
                                                     std::vector<std::vector<double>>(nClasses));
  // Starting values that any real lap replaces; if lo is still above hi afterwards, no lap was
  // found.
  double lo = 1e30, hi = -1e30;
  std::size_t races = 0;
  for (const BatchRaceResult& r : results) {
    if (!r.ok || r.key.player != BatchPlayer::Ai) continue;
    // The column is the track's position in `tracks`, not its number; races on a track that is not
    // listed are dropped.
    const auto column = std::find_if(tracks.begin(), tracks.end(), [&](const BatchPlotTrack& t) {
      return t.number == r.key.track;
    });
    if (column == tracks.end()) continue;
    ++races;
    auto& strips = laps[static_cast<std::size_t>(column - tracks.begin())];
    // Slot 0 is the player's car and is left out even though it drives itself here.
    for (std::size_t slot = 1; slot < r.cars.size(); ++slot) {
      for (float lap : r.cars[slot].tally.laps) {
        strips[classes.Of(r.cars[slot].templateName)].push_back(lap);
        lo = std::min(lo, static_cast<double>(lap));
        hi = std::max(hi, static_cast<double>(lap));
      }
    }
  }
  if (lo > hi) {  // no lap at all: an empty frame
    lo = 0;
    hi = 100;
  }
  // The minimum span of 1 second keeps NiceStep's logarithm finite when all laps take the same
  // time.
  const double step = NiceStep(std::max(hi - lo, 1.0), 8);
  // Laps from 62.3 to 97.8 give a step of 5 and an axis from 60 to 100.05. The extra hundredth of
  // a step keeps y1 above y0 when both ends round to the same tick, since Y divides by their
  // difference.
  const double y0 = std::floor(lo / step) * step, y1 = std::ceil(hi / step) * step + step * 0.01;

  // Only the classes that raced get a strip, so the columns are not mostly empty.
  std::vector<std::size_t> shown;
  // A class counts as shown if it has laps on any track, so a strip has the same place in every
  // column.
  for (std::size_t k = 0; k < nClasses; ++k) {
    bool any = false;
    for (const auto& strips : laps)
      any = any || !strips[k].empty();
    if (any) shown.push_back(k);
  }
  const double left = 70, top = 90, plotHeight = 420, bottom = 70, right = 20;
  // 28 pixels a strip, but at least 90 in all: four classes give 112, three give 90.
  const double columnWidth = std::max(90.0, 28.0 * static_cast<double>(shown.size()));
  const double width = left + columnWidth * static_cast<double>(tracks.size()) + right;
  const double height = top + plotHeight + bottom;
  // SVG's y grows downwards, so the value is subtracted from the bottom edge: y0 maps to 510, y1
  // to 90, and slower laps sit higher.
  const auto Y = [&](double seconds) {
    return top + plotHeight - (seconds - y0) / (y1 - y0) * plotHeight;
  };

  std::ostringstream svg;
  svg << Header(width, height, "Lap times by track and car price class");
  svg << "<text x=\"" << F(left) << "\" y=\"26\" " << kFont
      << " font-size=\"18\" font-weight=\"bold\">Lap times by track and car price class</text>\n";
  svg << "<text x=\"" << F(left) << "\" y=\"46\" " << kFont
      << " font-size=\"12\" fill=\"#444444\">Opponents' laps (grid slots 2 to 8) in " << races
      << " races with the player's car driving itself; boxes from the lower to the upper "
         "quartile, the line the median</text>\n";
  // Legend.
  double lx = left;
  svg << "<g id=\"legend\" " << kFont << " font-size=\"12\">\n";
  for (std::size_t k : shown) {
    const PriceClass& c = classes.classes[k];
    svg << "<rect x=\"" << F(lx) << "\" y=\"58\" width=\"12\" height=\"12\" fill=\"" << c.colour
        << "\"/><text x=\"" << F(lx + 17) << "\" y=\"69\">" << SvgText(c.label) << "</text>\n";
    // The text's width is only estimated, at 7 pixels a byte: "free" moves the next entry on by
    // 68.
    lx += 40 + 7.0 * static_cast<double>(c.label.size());
  }
  svg << "</g>\n";

  // Axis and grid lines.
  svg << "<g id=\"axis\" " << kFont << " font-size=\"11\" fill=\"#333333\">\n";
  // The small tolerance and the extra in y1 keep the top line despite rounding in the repeated
  // addition.
  for (double s = y0; s <= y1 + 1e-9; s += step) {
    svg << "<line x1=\"" << F(left) << "\" x2=\"" << F(width - right) << "\" y1=\"" << F(Y(s))
        << "\" y2=\"" << F(Y(s)) << "\" stroke=\"#e0e0e0\"/>\n<text x=\"" << F(left - 6)
        << "\" y=\"" << F(Y(s) + 4) << "\" text-anchor=\"end\">" << Tick(s, step) << "</text>\n";
  }
  svg << "<text transform=\"translate(18," << F(top + plotHeight / 2)
      << ") rotate(-90)\" text-anchor=\"middle\" font-size=\"12\">lap time (s)</text>\n</g>\n";

  for (std::size_t t = 0; t < tracks.size(); ++t) {
    const double x0 = left + columnWidth * static_cast<double>(t);
    svg << "<g id=\"track-" << tracks[t].number << "\">\n";
    if (t > 0) {
      svg << "<line x1=\"" << F(x0) << "\" x2=\"" << F(x0) << "\" y1=\"" << F(top) << "\" y2=\""
          << F(top + plotHeight) << "\" stroke=\"#cccccc\"/>\n";
    }
    // With no laps `shown` is empty; counting it as 1 avoids a division by zero.
    const double stripWidth =
        columnWidth / static_cast<double>(std::max<std::size_t>(shown.size(), 1));
    for (std::size_t s = 0; s < shown.size(); ++s) {
      // A copy, because it is sorted further down while `laps` stays in race order.
      std::vector<double> values = laps[t][shown[s]];
      // Skipping leaves a gap at this place, so the other strips do not shift.
      if (values.empty()) continue;
      const PriceClass& c = classes.classes[shown[s]];
      const double cx = x0 + stripWidth * (static_cast<double>(s) + 0.5);
      const std::size_t stride = Stride(values.size(), kMostDotsPerStrip);
      svg << "<g class=\"laps\" fill=\"" << c.colour << "\" fill-opacity=\"0.5\">";
      for (std::size_t i = 0; i < values.size(); i += stride) {
        // Dots stray at most 35% of the strip's width to either side of its centre, so they stay
        // clear of the neighbours.
        svg << "<circle cx=\"" << F(cx + (Spread(i) - 0.5) * stripWidth * 0.7) << "\" cy=\""
            << F(Y(values[i])) << "\" r=\"1.8\"/>";
      }
      svg << "</g>\n";
      // Sorted only after the dots are drawn, so the sample above is taken in race order and a
      // dot's sideways offset does not follow its lap time. Quantile needs the sorted list.
      std::sort(values.begin(), values.end());
      const double q1 = Quantile(values, 0.25), q2 = Quantile(values, 0.5),
                   q3 = Quantile(values, 0.75);
      const double bw = stripWidth * 0.6;
      // The upper quartile is the smaller y, so the box starts there. The minimum height keeps it
      // visible when both quartiles are equal.
      svg << "<rect class=\"box\" x=\"" << F(cx - bw / 2) << "\" y=\"" << F(Y(q3)) << "\" width=\""
          << F(bw) << "\" height=\"" << F(std::max(Y(q1) - Y(q3), 0.5))
          << "\" fill=\"none\" stroke=\"#222222\" stroke-width=\"1.2\"/>\n"
          << "<line class=\"median\" x1=\"" << F(cx - bw / 2) << "\" x2=\"" << F(cx + bw / 2)
          << "\" y1=\"" << F(Y(q2)) << "\" y2=\"" << F(Y(q2))
          << "\" stroke=\"#000000\" stroke-width=\"2.5\"/>\n";
    }
    svg << "<text x=\"" << F(x0 + columnWidth / 2) << "\" y=\"" << F(top + plotHeight + 20) << "\" "
        << kFont << " font-size=\"13\" font-weight=\"bold\" text-anchor=\"middle\">"
        << tracks[t].number << "</text>\n<text x=\"" << F(x0 + columnWidth / 2) << "\" y=\""
        << F(top + plotHeight + 36) << "\" " << kFont
        << " font-size=\"10\" text-anchor=\"middle\" fill=\"#444444\">"
        << SvgText(Short(tracks[t].track->spec.name, 16)) << "</text>\n</g>\n";
  }
  // The frame comes last, so it lies over the grid lines and column separators.
  svg << "<rect x=\"" << F(left) << "\" y=\"" << F(top) << "\" width=\"" << F(width - left - right)
      << "\" height=\"" << F(plotHeight) << "\" fill=\"none\" stroke=\"#888888\"/>\n</svg>\n";
  return svg.str();
}

// Goes through all results once per track, gathers that track's events, then writes its cell:
// ground, outline, wall hits, respawns, caption.
std::string RespawnsSvg(const std::vector<BatchRaceResult>& results,
                        const std::vector<BatchPlotTrack>& tracks) {
  constexpr double kCell = 320, kLabel = 44, kGap = 16, kTop = 80;
  // At least one column even without tracks, since it is a divisor below. Seven tracks give 5
  // columns and 2 rows, a drawing of 1696 by 840.
  const std::size_t columns = std::min<std::size_t>(5, std::max<std::size_t>(tracks.size(), 1));
  const std::size_t rows = (tracks.size() + columns - 1) / columns;
  const double width = kGap + static_cast<double>(columns) * (kCell + kGap);
  const double height = kTop + static_cast<double>(rows) * (kCell + kLabel + kGap);

  std::ostringstream svg;
  svg << Header(width, height, "Respawns and wall hits by track");
  svg << "<text x=\"" << F(kGap) << "\" y=\"28\" " << kFont
      << " font-size=\"18\" font-weight=\"bold\">Where cars respawn and hit the walls</text>\n"
      << "<g id=\"legend\" " << kFont << " font-size=\"12\">"
      << "<circle cx=\"" << F(kGap + 6)
      << "\" cy=\"52\" r=\"5\" fill=\"#e00000\" "
         "stroke=\"#ffffff\" stroke-width=\"1\"/><text x=\""
      << F(kGap + 16) << "\" y=\"56\">respawn</text>"
      << "<circle cx=\"" << F(kGap + 96)
      << "\" cy=\"52\" r=\"3\" fill=\"#e0a800\" "
         "fill-opacity=\"0.3\"/><text x=\""
      << F(kGap + 106) << "\" y=\"56\">wall hit</text><text x=\"" << F(kGap + 180)
      << "\" y=\"56\" fill=\"#444444\">(races with the player's car driving itself; north up)"
         "</text></g>\n";

  for (std::size_t k = 0; k < tracks.size(); ++k) {
    const BatchPlotTrack& t = tracks[k];
    const TrackLayout& l = t.track->layout;
    // Pointers into `results`, which outlives them; no event is copied.
    std::vector<const TallyEvent*> hits, respawns;
    std::size_t races = 0;
    for (const BatchRaceResult& r : results) {
      if (!r.ok || r.key.player != BatchPlayer::Ai || r.key.track != t.number) continue;
      ++races;
      // Any kind other than Respawn goes in with the wall hits, so a new event kind would need its
      // own case here.
      for (const TallyEvent& e : r.events)
        (e.kind == TallyEvent::Kind::Respawn ? respawns : hits).push_back(&e);
    }
    // Cells fill row by row: k = 6 is the second cell of the second row, at x 352 and y 460.
    const double cx = kGap + static_cast<double>(k % columns) * (kCell + kGap);
    const double cy = kTop + static_cast<double>(k / columns) * (kCell + kLabel + kGap);
    // The cell's view: the track's walls with a margin, the longer side filling the cell.
    constexpr float kMargin = 10;
    const float x0 = l.boundsMin.x - kMargin, x1 = l.boundsMax.x + kMargin;
    const float z0 = l.boundsMin.z - kMargin, z1 = l.boundsMax.z + kMargin;
    const float side = std::max(x1 - x0, z1 - z0);
    // The longer side spans 320 pixels, so this radius comes to 2 pixels whatever the track's
    // size; a respawn's, 2.2 times as large, comes to 4.4.
    const float mark = side / 160;  // m: a wall hit's mark, a few pixels across
    // All outlines share one document, so their element ids need a prefix that differs by track.
    const std::string id = "track" + std::to_string(t.number) + "-";
    // The inner svg has its own coordinates, the track's x and negated z, because SVG's y points
    // down and north must be up. For that reason the view starts at -z1: z from -10 to 210 becomes
    // a view from -210 with height 220.
    svg << "<g id=\"" << id << "cell\">\n<rect x=\"" << F(cx) << "\" y=\"" << F(cy) << "\" width=\""
        << F(kCell) << "\" height=\"" << F(kCell) << "\" fill=\""
        << SvgColor(t.track->spec.ground.color) << "\"/>\n"
        << "<svg x=\"" << F(cx) << "\" y=\"" << F(cy) << "\" width=\"" << F(kCell) << "\" height=\""
        << F(kCell) << "\" viewBox=\"" << SvgNumber(x0) << " " << SvgNumber(-z1) << " "
        << SvgNumber(x1 - x0) << " " << SvgNumber(z1 - z0)
        << "\" preserveAspectRatio=\"xMidYMid meet\">\n"
        << TrackOutlineSvg(*t.track, id);
    // 3200 hits give a stride of 3 and 1067 marks. Respawns get their own stride, so many wall
    // hits do not thin them out.
    const std::size_t hitStride = Stride(hits.size(), kMostMarksPerTrack);
    svg << "<g class=\"wall-hits\" fill=\"#ffcc00\" fill-opacity=\"0.3\">";
    for (std::size_t i = 0; i < hits.size(); i += hitStride) {
      svg << "<circle cx=\"" << SvgNumber(hits[i]->position.x) << "\" cy=\""
          << SvgNumber(-hits[i]->position.z) << "\" r=\"" << SvgNumber(mark) << "\"/>";
    }
    svg << "</g>\n";
    const std::size_t respawnStride = Stride(respawns.size(), kMostMarksPerTrack);
    svg << "<g class=\"respawns\" fill=\"#e00000\" stroke=\"#ffffff\" stroke-width=\""
        << SvgNumber(mark * 0.5f) << "\">";
    for (std::size_t i = 0; i < respawns.size(); i += respawnStride) {
      svg << "<circle cx=\"" << SvgNumber(respawns[i]->position.x) << "\" cy=\""
          << SvgNumber(-respawns[i]->position.z) << "\" r=\"" << SvgNumber(mark * 2.2f) << "\"/>";
    }
    svg << "</g>\n</svg>\n";
    // Counts come from the full lists, not from the marks drawn. The text is only digits and fixed
    // words, so it needs no escaping.
    char counts[160];
    const auto plural = [](std::size_t n) { return n == 1 ? "" : "s"; };
    std::snprintf(counts, sizeof counts, "%zu respawn%s, %zu wall hit%s in %zu race%s",
                  respawns.size(), plural(respawns.size()), hits.size(), plural(hits.size()), races,
                  plural(races));
    // Kept apart from the label, so that shortening a long track name never cuts off the length.
    char lap[32];
    std::snprintf(lap, sizeof lap, ", %.0f m", static_cast<double>(l.centre.length()));
    svg << "<text x=\"" << F(cx) << "\" y=\"" << F(cy + kCell + 17) << "\" " << kFont
        << " font-size=\"14\" font-weight=\"bold\">" << SvgText(Short(TrackLabel(t), 30)) << lap
        << "</text>\n<text x=\"" << F(cx) << "\" y=\"" << F(cy + kCell + 34) << "\" " << kFont
        << " font-size=\"12\" fill=\"#444444\">" << counts << "</text>\n</g>\n";
  }
  // Closes the element Header opened; the cells' inner ones are already closed.
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gridline
