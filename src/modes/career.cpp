/*
 * Plays a series of garage visits and races on one profile and can draw the outcome as a chart.
 * Each round of RunCareer may buy a car, may tune, and then races; credits, score and owned cars
 * carry over in the profile, so the order decides what money is left for each step. Spending goes
 * through GarageSession, while balances are read back from the same PrefsStore. CareerSvg needs
 * only the finished report.
 */
#include "modes/career.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "garage/profile_keys.hpp"
#include "garage/slide_menu.hpp"
#include "modes/garage_session.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/car_result.hpp"

namespace gridline {

namespace {

// With three rows taken in turn, ten steps give Speed four tries and Accel and Abs three each.
constexpr int kMostStepsPerVisit = 10;

// Ranks by finish time rather than by table order; equal times keep their table order. Returns 0
// when the player's car is not ranked.
int PlayerPlace(const ResultsTable& results) {
  std::vector<const CarResult*> ranked;
  for (const CarResult& r : results)
    if (IsRanked(r)) ranked.push_back(&r);
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const CarResult* a, const CarResult* b) { return a->time < b->time; });
  for (std::size_t i = 0; i < ranked.size(); ++i)
    if (ranked[i]->mine) return static_cast<int>(i) + 1;
  return 0;
}

// The cheapest car not yet owned that the balance affords; -1 for none.
int CheapestAffordable(const GameContent& content, const PrefsStore& prefs) {
  const int credits = ReadInt(prefs, keys::kCred);
  int best = -1;
  for (std::size_t i = 0; i < content.cars.cars.size(); ++i) {
    const int price = content.cars.cars[i].price;
    if (ReadCarOwned(prefs, static_cast<int>(i)) || price > credits) continue;
    // Strictly cheaper, so the first of two equal prices wins. With 500 credits and unowned cars
    // at 450, 300 and 600, the one at 300 is chosen.
    if (best < 0 || price < content.cars.cars[static_cast<std::size_t>(best)].price)
      best = static_cast<int>(i);
  }
  return best;
}

}  // namespace

CareerReport RunCareer(std::shared_ptr<const GameContent> content, PrefsStore& prefs, Log& log,
                       const CareerOptions& options,
                       const std::function<void(const CareerRace&)>& progress) {
  GarageSession garage(content, prefs, log, options.language, options.seed);
  // Read once the garage has opened: it mends a balance or score edited below 0.
  CareerReport report;
  report.startCredits = ReadInt(prefs, keys::kCred);
  report.startScore = ReadInt(prefs, keys::kScore);
  for (int n = 1; n <= options.races; ++n) {
    CareerRace race;
    race.number = n;
    if (options.buyCheapest) {
      const int car = CheapestAffordable(*content, prefs);
      // Buy takes no car, so it may run only after Select has succeeded. Its empty text means the
      // purchase went through.
      if (car >= 0 && garage.Select(car) && garage.Buy().empty())
        race.bought.push_back(content->cars.cars[static_cast<std::size_t>(car)].displayName);
    }
    if (options.tuneAuto) {
      const TuningRow rows[3] = {TuningRow::Speed, TuningRow::Accel, TuningRow::Abs};
      for (int k = 0; k < kMostStepsPerVisit; ++k) {
        const int before = ReadInt(prefs, keys::kCred);
        // The first refusal ends tuning for this visit, for all three rows.
        if (!garage.Tune(rows[k % 3]).empty()) break;
        // Counts a step only if it cost credits.
        race.upgrades += ReadInt(prefs, keys::kCred) < before;
      }
    }
    // Read after buying and tuning, so the report names the car that goes into the race.
    const GarageView view = garage.View();
    race.car = view.car;
    race.carName = view.carName;
    RaceOptions raceOptions;
    raceOptions.laps = options.laps;
    raceOptions.maxSeconds = options.maxSeconds;
    raceOptions.seed = options.seed;
    const GarageSession::Launch launch = garage.Race(raceOptions);
    // The round is dropped from the report, though anything bought or tuned in it stays in the
    // profile.
    if (!launch.refused.empty()) {
      report.refused = launch.refused;
      break;
    }
    race.track = launch.track;
    race.ended = launch.race.ended;
    race.place = PlayerPlace(launch.race.results);
    // The payout is the change across the race itself; the balances below also reflect what was
    // spent before it.
    race.payoutCredits = launch.race.credAfter - launch.race.credBefore;
    race.payoutScore = launch.race.scoreAfter - launch.race.scoreBefore;
    race.credits = ReadInt(prefs, keys::kCred);
    race.score = ReadInt(prefs, keys::kScore);
    report.races.push_back(race);
    // The reference points into the vector, which may move at the next push_back, so the callback
    // must not keep it.
    if (progress) progress(report.races.back());
    // An unfinished race is still recorded and reported before the career stops.
    if (!race.ended) break;
  }
  return report;
}

std::string CareerSvg(const CareerReport& report) {
  constexpr double kW = 800, kH = 400, kPad = 50;
  int top = std::max(report.startCredits, report.startScore);
  for (const CareerRace& r : report.races)
    top = std::max({top, r.credits, r.score});
  // Keeps y() from dividing by 0 when all balances are 0.
  top = std::max(top, 1);
  const std::size_t n = report.races.size();
  // Spreads n + 1 points over 700 units: with 4 races, x(1) is 50 + 700 / 4 = 225 and x(4) is 750.
  // Without races it stays at the left edge.
  const auto x = [&](std::size_t i) {
    return kPad + (n ? (kW - 2 * kPad) * static_cast<double>(i) / static_cast<double>(n) : 0);
  };
  // SVG's y grows downwards, so the value is subtracted: with top 1000, 250 lands at 350 - 75 =
  // 275.
  const auto y = [&](int v) { return kH - kPad - (kH - 2 * kPad) * v / static_cast<double>(top); };
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      << "width=\"" << kW << "\" height=\"" << kH << "\" viewBox=\"0 0 " << kW << " " << kH
      << "\" font-family=\"sans-serif\" font-size=\"13\">\n<rect width=\"100%\" height=\"100%\" "
      << "fill=\"#ffffff\"/>\n<text x=\"" << kPad << "\" y=\"28\" font-size=\"16\" "
      << "font-weight=\"bold\">Credits and score over " << n << " races</text>\n";
  svg << "<line x1=\"" << kPad << "\" y1=\"" << kH - kPad << "\" x2=\"" << kW - kPad << "\" y2=\""
      << kH - kPad << "\" stroke=\"#888888\"/>\n<text x=\"" << kPad << "\" y=\"" << kH - kPad + 20
      << "\">start</text>\n<text x=\"" << kW - kPad - 60 << "\" y=\"" << kH - kPad + 20
      << "\">race " << n << "</text>\n<text x=\"8\" y=\"" << y(top) + 4 << "\">" << top
      << "</text>\n";
  const struct {
    const char* name;
    const char* color;
    int start;
    int CareerRace::*value;
  } lines[] = {{"credits", "#1f7bff", report.startCredits, &CareerRace::credits},
               {"score", "#e05000", report.startScore, &CareerRace::score}};
  // The bound matches the two entries of `lines`; a third needs it raised.
  for (std::size_t l = 0; l < 2; ++l) {
    svg << "<polyline id=\"" << lines[l].name << "\" fill=\"none\" stroke=\"" << lines[l].color
        << "\" stroke-width=\"2\" points=\"" << x(0) << "," << y(lines[l].start);
    // Point 0 is the starting balance, so race i is drawn at i + 1.
    for (std::size_t i = 0; i < n; ++i)
      svg << " " << x(i + 1) << "," << y(report.races[i].*lines[l].value);
    svg << "\"/>\n<text x=\"" << kW - kPad - 150 + 80 * static_cast<double>(l)
        << "\" y=\"28\" fill=\"" << lines[l].color << "\">" << lines[l].name << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace gridline
