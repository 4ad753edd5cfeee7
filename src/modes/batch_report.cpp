/*
 * Turns the results of a batch of races into statistics for each track, then writes them as JSON
 * or as terminal tables. MakeBatchReport sorts the tracks and calls TrackReport for each one that
 * has a result. TrackReport walks the whole result list, keeps its own track's races, gathers
 * counters and running sums, and divides them into figures only after the last race. Races the AI
 * drove feed nearly all figures, idle races feed only the idle ones, and failed races are just
 * counted and listed. Both writers only read the finished report, so either can be used alone.
 */
#include "modes/batch_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "modes/json_text.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// The comparison with this limit is strict, so a car stuck for exactly 10 s does not count.
// RacesStuckOver10s carries the number in its name and has to change with it.
constexpr float kStuckLongSeconds = 10;

// Keeps running sums instead of the values, so memory stays constant however many laps or races
// are added.
struct Samples {
  double sum = 0, sumSq = 0;
  std::size_t n = 0;
  void Add(double v) {
    sum += v;
    sumSq += v * v;
    ++n;
  }
  double Mean() const { return n > 0 ? sum / static_cast<double>(n) : 0; }
  // The sample's standard deviation; 0 for fewer than two values.
  double Std() const {
    if (n < 2) return 0;
    // Divides by n - 1, as for a sample. For 2 and 4: sum 6, sumSq 20, so (20 - 36 / 2) / 1 = 2
    // and the result is about 1.41.
    const double var = (sumSq - sum * sum / static_cast<double>(n)) / static_cast<double>(n - 1);
    // Rounding can leave the variance of nearly equal values a hair below 0, and the square root
    // of that would be NaN.
    return var > 0 ? std::sqrt(var) : 0;
  }
};

// A part of nothing is 0, so a track without AI races gets zeros rather than NaN.
double Share(double part, double whole) {
  return whole > 0 ? part / whole : 0;
}

// A car's place for the means: unranked counts as last.
int PlaceForMean(const BatchCar& car, std::size_t cars) {
  // In a field of 8, an unranked car counts as 8 even if its row in the results is 6.
  return car.ranked && car.place > 0 ? car.place : static_cast<int>(cars);
}

// The ranked test matters because an unranked car has a row too, which can be 4 or better.
bool TopFour(const BatchCar& car) {
  return car.ranked && car.place >= 1 && car.place <= 4;
}

// `places` sums PlaceForMean, so unranked starts weigh in as last places; it becomes a mean only
// when divided by `starts`.
struct TemplateTally {
  int starts = 0, finished = 0;
  long long places = 0;
};

// Each race takes one of three paths: failed, idle player or AI player. The first two leave the
// loop body early, so nothing of them reaches the lap, respawn, sector or template totals.
BatchTrackReport TrackReport(const BatchTrackInfo& info, const std::vector<BatchRaceResult>& all,
                             const std::vector<BatchCarInfo>& cars) {
  BatchTrackReport t;
  t.track = info;
  auto& f = t.figures;
  const auto set = [&](BatchFigure which, double v) { f[static_cast<std::size_t>(which)] = v; };

  Samples raceTime, finishTime, lapTime;
  int failed = 0, ended = 0, allFinished = 0, noRespawn = 0, stuckLong = 0;
  long long carsRaced = 0, carsFinished = 0, carLaps = 0, wallHits = 0, contacts = 0;
  long long respawns = 0, moved = 0;
  float longestStuck = 0;
  Samples aiPlace, idlePlace;
  int aiTopFour = 0, idleTopFour = 0, idleLast = 0;
  std::map<std::string, TemplateTally> templates;
  for (int s = 0; s < kBatchSectors; ++s) {
    t.sectors[static_cast<std::size_t>(s)].number = s + 1;
    // On a 4000 m lap, sector 3 (s = 2) runs from 800 to 1200 m. A sector's end uses the same
    // formula as the next one's start, so there are no gaps.
    t.sectors[static_cast<std::size_t>(s)].fromMetres = info.lapMetres * s / kBatchSectors;
    t.sectors[static_cast<std::size_t>(s)].toMetres = info.lapMetres * (s + 1) / kBatchSectors;
  }

  for (const BatchRaceResult& r : all) {
    if (r.key.track != info.number) continue;
    // Tested before the player kind, so a failed race of either kind lands in FailedRaces and in
    // neither aiRaces nor idleRaces.
    if (!r.ok) {
      ++failed;
      continue;
    }
    const std::size_t n = r.cars.size();
    if (r.key.player == BatchPlayer::Idle) {
      ++t.idleRaces;
      // The race stays in idleRaces, but the idle shares divide by idlePlace.n, which leaves out
      // races without cars.
      if (n == 0) continue;
      const BatchCar& player = r.cars[0];
      idlePlace.Add(PlaceForMean(player, n));
      idleTopFour += TopFour(player) ? 1 : 0;
      // True for a car ranked last and for an unranked one, since PlaceForMean gives both the
      // field size.
      idleLast += PlaceForMean(player, n) == static_cast<int>(n) ? 1 : 0;
      continue;
    }
    ++t.aiRaces;
    ended += r.ended ? 1 : 0;
    raceTime.Add(r.raceSeconds);
    int finished = 0, raceRespawns = 0;
    float raceStuck = 0;
    // The player's car in slot 0 counts towards finishes, laps, hits and respawns here; only the
    // template tallies leave it out.
    for (std::size_t slot = 0; slot < n; ++slot) {
      const BatchCar& car = r.cars[slot];
      const CarTally& tally = car.tally;
      if (car.ranked) {
        ++finished;
        finishTime.Add(car.finishSeconds);
      }
      for (float lap : tally.laps)
        lapTime.Add(lap);
      carLaps += static_cast<long long>(tally.laps.size());
      wallHits += tally.wallHits;
      contacts += tally.carContacts;
      raceRespawns += tally.respawns;
      moved += tally.respawnsMoved;
      // Takes the worst car of the race, so a race with three stuck cars still adds only one to
      // stuckLong.
      raceStuck = std::max(raceStuck, tally.longestStuck);
      if (slot == 0) continue;  // the player's car is tuned by the profile, not handicapped
      // The first use of a name creates a zeroed entry and the next line counts a start, so no
      // entry ever has 0 starts to divide by.
      TemplateTally& tt = templates[car.templateName];
      ++tt.starts;
      tt.finished += car.ranked ? 1 : 0;
      tt.places += PlaceForMean(car, n);
    }
    carsRaced += static_cast<long long>(n);
    carsFinished += finished;
    // Without the n > 0 test, a race with no cars would pass as one where all finished, because 0
    // equals 0.
    allFinished += n > 0 && finished == static_cast<int>(n) ? 1 : 0;
    respawns += raceRespawns;
    noRespawn += raceRespawns == 0 ? 1 : 0;
    longestStuck = std::max(longestStuck, raceStuck);
    stuckLong += raceStuck > kStuckLongSeconds ? 1 : 0;
    if (n > 0) {
      aiPlace.Add(PlaceForMean(r.cars[0], n));
      aiTopFour += TopFour(r.cars[0]) ? 1 : 0;
    }
    for (const TallyEvent& e : r.events) {
      // A lap fraction of 0.37 gives floor(3.7) = 3, which is sector 4. Exactly 1.0 gives 10 and
      // is clamped to index 9; a slightly negative fraction gives -1 and is clamped to 0.
      const int s = std::clamp(static_cast<int>(std::floor(e.lapFraction * kBatchSectors)), 0,
                               kBatchSectors - 1);
      BatchSector& sector = t.sectors[static_cast<std::size_t>(s)];
      (e.kind == TallyEvent::Kind::Respawn ? sector.respawns : sector.wallHits) += 1;
    }
  }

  // Idle and failed races are not in this divisor, matching the totals it divides.
  const double races = t.aiRaces;
  // Per lap a car completed; a track where no car completes a lap divides by one instead.
  const double laps = static_cast<double>(std::max<long long>(carLaps, 1));
  set(BatchFigure::FailedRaces, failed);
  set(BatchFigure::RacesEnded, Share(ended, races));
  set(BatchFigure::FinishRate,
      Share(static_cast<double>(carsFinished), static_cast<double>(carsRaced)));
  set(BatchFigure::AllFinishRate, Share(allFinished, races));
  set(BatchFigure::CarsFinishedPerRace, Share(static_cast<double>(carsFinished), races));
  set(BatchFigure::RaceTimeMean, raceTime.Mean());
  set(BatchFigure::RaceTimeStd, raceTime.Std());
  set(BatchFigure::FinishTimeMean, finishTime.Mean());
  set(BatchFigure::FinishTimeStd, finishTime.Std());
  set(BatchFigure::LapTimeMean, lapTime.Mean());
  set(BatchFigure::LapTimeStd, lapTime.Std());
  set(BatchFigure::RespawnsPerRace, Share(static_cast<double>(respawns), races));
  set(BatchFigure::RespawnsMovedPerRace, Share(static_cast<double>(moved), races));
  set(BatchFigure::RacesWithoutRespawn, Share(noRespawn, races));
  set(BatchFigure::LongestStuckSeconds, longestStuck);
  set(BatchFigure::RacesStuckOver10s, Share(stuckLong, races));
  set(BatchFigure::WallHitsPerCarLap, static_cast<double>(wallHits) / laps);
  set(BatchFigure::CarContactsPerCarLap, static_cast<double>(contacts) / laps);
  set(BatchFigure::IdleMeanPlace, idlePlace.Mean());
  set(BatchFigure::IdleTopFour, Share(idleTopFour, static_cast<double>(idlePlace.n)));
  set(BatchFigure::IdleLastOrUnranked, Share(idleLast, static_cast<double>(idlePlace.n)));
  set(BatchFigure::AiPlayerMeanPlace, aiPlace.Mean());
  set(BatchFigure::AiPlayerTopFour, Share(aiTopFour, static_cast<double>(aiPlace.n)));

  // Catalogue order first; a name the catalogue does not know (another content folder) after.
  const auto add = [&](const std::string& name, int price) {
    const auto it = templates.find(name);
    if (it == templates.end()) return;
    const TemplateTally& tt = it->second;
    t.templates.push_back({name, price, tt.starts, static_cast<double>(tt.places) / tt.starts,
                           static_cast<double>(tt.finished) / tt.starts});
    // Erasing keeps a name from being listed twice and lets the loop over the leftovers end. It
    // must come last: in that loop `name` refers to the key inside this very entry.
    templates.erase(it);
  };
  for (const BatchCarInfo& car : cars)
    add(car.name, car.price);
  // Leftovers come out in the map's alphabetical order, with price 0 because the catalogue has
  // none for them.
  while (!templates.empty())
    add(templates.begin()->first, 0);

  for (const BatchSector& s : t.sectors) {
    // A quiet sector is never a candidate, so troubleSector stays 0 when all are quiet.
    if (s.respawns == 0 && s.wallHits == 0) continue;
    const BatchSector* best =
        t.troubleSector > 0 ? &t.sectors[static_cast<std::size_t>(t.troubleSector - 1)] : nullptr;
    // Both comparisons are strict, so a full tie keeps the sector nearer the start line. With 3
    // respawns each, 9 wall hits beat 5.
    if (!best || s.respawns > best->respawns ||
        (s.respawns == best->respawns && s.wallHits > best->wallHits))
      t.troubleSector = s.number;
  }
  return t;
}

std::string Fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  // "-0.00" reads as a sign that means nothing.
  if (s.starts_with('-') && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  return s;
}

}  // namespace

std::string FigureText(double value) {
  // JSON has no way to write NaN or infinity.
  if (!std::isfinite(value)) return "0";
  std::string s = Fixed(value, 6);
  if (s.find('.') != std::string::npos) {
    // 2.5 goes from "2.500000" to "2.5", while 3 goes from "3.000000" to "3." and then loses its
    // point. The search for a point above keeps the zeros of a whole number from being stripped.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

BatchReport MakeBatchReport(const std::vector<BatchRaceResult>& results,
                            const std::vector<BatchTrackInfo>& tracks,
                            const std::vector<BatchCarInfo>& cars, int laps,
                            const std::vector<std::uint64_t>& seeds) {
  BatchReport report;
  report.laps = laps;
  report.seeds = seeds;
  std::vector<BatchTrackInfo> sorted = tracks;
  std::sort(sorted.begin(), sorted.end(),
            [](const BatchTrackInfo& a, const BatchTrackInfo& b) { return a.number < b.number; });
  for (const BatchTrackInfo& info : sorted) {
    // Failed results count as well, so a track whose races all failed still gets a section showing
    // how many.
    const bool raced = std::any_of(results.begin(), results.end(), [&](const BatchRaceResult& r) {
      return r.key.track == info.number;
    });
    if (raced) report.tracks.push_back(TrackReport(info, results, cars));
  }
  // Goes over all results, so a failure is listed even if its track is not among `tracks`.
  for (const BatchRaceResult& r : results) {
    if (!r.ok) report.failed.push_back({r.key, r.failure});
  }
  return report;
}

std::string BatchReportJson(const BatchReport& report) {
  std::ostringstream out;
  out << "{\n  \"laps\": " << report.laps << ",\n  \"seeds\": [";
  for (std::size_t i = 0; i < report.seeds.size(); ++i)
    out << (i ? ", " : "") << report.seeds[i];
  out << "],\n  \"tracks\": [";
  for (std::size_t k = 0; k < report.tracks.size(); ++k) {
    const BatchTrackReport& t = report.tracks[k];
    // Separators are written before each element but the first, so no list ends in a comma. The
    // other loops do the same.
    out << (k ? "," : "") << "\n    {\n      \"track\": " << t.track.number
        << ",\n      \"name\": " << JsonString(t.track.name)
        << ",\n      \"lapMetres\": " << FigureText(t.track.lapMetres)
        << ",\n      \"aiRaces\": " << t.aiRaces << ",\n      \"idleRaces\": " << t.idleRaces
        << ",\n      \"figures\": {";
    for (std::size_t i = 0; i < kBatchFigureCount; ++i) {
      // Pairs entry i of kBatchFigures with figures[i], which was stored by enum value, so the
      // catalogue must keep the enum's order. The table looks figures up by their enum instead.
      out << (i ? "," : "") << "\n        " << JsonString(kBatchFigures[i].name) << ": "
          << FigureText(t.figures[i]);
    }
    out << "\n      },\n      \"templates\": [";
    for (std::size_t i = 0; i < t.templates.size(); ++i) {
      const BatchTemplateFigures& c = t.templates[i];
      out << (i ? "," : "") << "\n        {\"name\": " << JsonString(c.name)
          << ", \"price\": " << c.price << ", \"starts\": " << c.starts
          << ", \"meanPlace\": " << FigureText(c.meanPlace)
          << ", \"finishRate\": " << FigureText(c.finishRate) << "}";
    }
    out << "\n      ],\n      \"sectors\": [";
    for (std::size_t i = 0; i < t.sectors.size(); ++i) {
      const BatchSector& s = t.sectors[i];
      out << (i ? "," : "") << "\n        {\"sector\": " << s.number
          << ", \"fromMetres\": " << FigureText(s.fromMetres)
          << ", \"toMetres\": " << FigureText(s.toMetres) << ", \"respawns\": " << s.respawns
          << ", \"wallHits\": " << s.wallHits << "}";
    }
    out << "\n      ],\n      \"troubleSector\": " << t.troubleSector << "\n    }";
  }
  // An empty list closes on the same line as "[]"; otherwise the bracket goes on a line of its
  // own.
  out << (report.tracks.empty() ? "" : "\n  ") << "],\n  \"failed\": [";
  for (std::size_t i = 0; i < report.failed.size(); ++i) {
    const BatchFailedRace& f = report.failed[i];
    out << (i ? "," : "") << "\n    {\"track\": " << f.key.track << ", \"seed\": " << f.key.seed
        << ", \"player\": " << JsonString(BatchPlayerName(f.key.player))
        << ", \"failure\": " << JsonString(f.failure) << "}";
  }
  out << (report.failed.empty() ? "" : "\n  ") << "]\n}\n";
  return out.str();
}

std::string BatchReportTable(const BatchReport& report) {
  std::ostringstream out;
  for (std::size_t k = 0; k < report.tracks.size(); ++k) {
    const BatchTrackReport& t = report.tracks[k];
    if (k > 0) out << '\n';
    out << "track " << t.track.number << " (" << EscapeForTerminal(t.track.name) << "), "
        << Fixed(t.track.lapMetres, 0) << " m a lap: " << t.aiRaces
        << " races with the player's car driving itself, " << t.idleRaces
        << " with an idle player\n";
    for (const BatchFigureInfo& info : kBatchFigures) {
      char line[256];
      // %s needs terminated text, hence the string copies, which live until the call returns. The
      // whole line has to fit in 255 characters, newline included.
      std::snprintf(line, sizeof line, "  %-22s %10s  %s\n", std::string(info.name).c_str(),
                    Fixed(t.Figure(info.figure), info.decimals).c_str(),
                    std::string(info.meaning).c_str());
      out << line;
    }
    if (!t.templates.empty()) {
      out << "  opponents by car template (grid slots 2 to 8):\n";
      char line[256];
      std::snprintf(line, sizeof line, "    %-16s %8s %7s %11s %12s\n", "template", "price",
                    "starts", "mean place", "finish rate");
      out << line;
      for (const BatchTemplateFigures& c : t.templates) {
        // The name has no printf width because that counts bytes, which would shift the columns
        // for names with multi-byte characters.
        std::snprintf(line, sizeof line, "    %s %8d %7d %11s %12s\n",
                      FitToColumns(c.name, 16).c_str(), c.price, c.starts,
                      Fixed(c.meanPlace, 2).c_str(), Fixed(c.finishRate, 3).c_str());
        out << line;
      }
    }
    // The three row labels are each 13 characters wide, so the 6-wide cells line up; a reworded
    // label has to keep that width.
    out << "  sectors of " << Fixed(t.track.lapMetres / kBatchSectors, 0)
        << " m from the start line:\n    sector   ";
    for (const BatchSector& s : t.sectors) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%6d", s.number);
      out << cell;
    }
    out << "\n    respawns ";
    for (const BatchSector& s : t.sectors) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%6d", s.respawns);
      out << cell;
    }
    out << "\n    wall hits";
    for (const BatchSector& s : t.sectors) {
      char cell[16];
      std::snprintf(cell, sizeof cell, "%6d", s.wallHits);
      out << cell;
    }
    out << '\n';
    if (t.troubleSector > 0) {
      // Sector numbers start at 1 and the array at 0, so sector 3 is sectors[2].
      const BatchSector& s = t.sectors[static_cast<std::size_t>(t.troubleSector - 1)];
      out << "  most trouble: sector " << s.number << ", " << Fixed(s.fromMetres, 0) << " to "
          << Fixed(s.toMetres, 0) << " m (" << s.respawns << " respawns, " << s.wallHits
          << " wall hits)\n";
    } else {
      out << "  most trouble: none (no respawn, no wall hit)\n";
    }
  }
  for (const BatchFailedRace& f : report.failed) {
    out << "failed: track " << f.key.track << " seed " << f.key.seed << " ("
        << BatchPlayerName(f.key.player) << " player): " << EscapeForTerminal(f.failure) << '\n';
  }
  return out.str();
}

}  // namespace gridline
