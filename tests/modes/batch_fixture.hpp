/*
 * Builds a small batch by value and turns it into a report. Car, Event and Race fill single
 * records, HandMadeResults puts them together, and HandMadeReport passes them with the tracks and
 * the catalogue to MakeBatchReport. Nothing is shared between calls, so a test may change its own
 * copy. The numbers are tied to expected values in the report and budget tests, so changing one
 * here means working those out again.
 */
#pragma once

// Hand-made batch results for the report's and the budgets' tests: two races of each player on
// track 3 (four cars each), one failed race there, and one race on track 5 where no car
// completes a lap. The figures they must give are worked out in batch_report_test.cpp.

#include <string>
#include <utility>
#include <vector>

#include "modes/batch_race.hpp"
#include "modes/batch_report.hpp"

namespace gridline::testing {

inline BatchCar Car(std::string name, int place, bool ranked, float finish, CarTally tally) {
  BatchCar car;
  car.templateName = std::move(name);
  car.place = place;
  car.ranked = ranked;
  car.finishSeconds = finish;
  car.tally = std::move(tally);
  return car;
}

// Sets only what the sector counts need; time, position and the moved flag keep their defaults.
inline TallyEvent Event(TallyEvent::Kind kind, int car, float lapFraction) {
  TallyEvent e;
  e.kind = kind;
  e.car = car;
  e.lapFraction = lapFraction;
  return e;
}

inline BatchRaceResult Race(int track, std::uint64_t seed, BatchPlayer player, bool ended,
                            float seconds, std::vector<BatchCar> cars,
                            std::vector<TallyEvent> events = {}) {
  BatchRaceResult r;
  r.key = {track, seed, player};
  r.ended = ended;
  r.raceSeconds = seconds;
  r.cars = std::move(cars);
  r.events = std::move(events);
  return r;
}

// The first car of each race is the player's. Tallies and events are separate inputs that need not
// agree: the tallies of track 3's two finished Ai races add up to 16 wall hits, while their events
// hold 5, and those 5 are what the sectors count.
inline std::vector<BatchRaceResult> HandMadeResults() {
  using K = TallyEvent::Kind;
  constexpr auto Ai = BatchPlayer::Ai;
  constexpr auto Idle = BatchPlayer::Idle;
  std::vector<BatchRaceResult> r;
  // CarTally: wall hits, car contacts, respawns, of which moved, longest stuck, laps.
  r.push_back(Race(3, 1, Ai, true, 300,
                   {Car("Hornet", 2, true, 200, {2, 1, 0, 0, 3, {60, 70}}),
                    Car("Falcon", 1, true, 190, {0, 1, 0, 0, 6, {50, 60}}),
                    Car("Pebble", 3, true, 220, {4, 0, 0, 0, 1, {80, 80}}),
                    Car("Pebble", 4, true, 230, {2, 0, 0, 0, 0, {90, 100}})},
                   {Event(K::WallHit, 0, 0.05f), Event(K::WallHit, 2, 0.05f),
                    Event(K::WallHit, 2, 0.999f), Event(K::WallHit, 3, 1.0f)}));
  // Same track and seed as the race before; only the player in the key differs, which keeps the
  // two apart.
  r.push_back(Race(3, 1, Idle, true, 310,
                   {Car("Hornet", 3, true, 240, {}), Car("Falcon", 1, true, 200, {}),
                    Car("Pebble", 2, true, 220, {}), Car("Pebble", 4, true, 250, {})}));
  r.push_back(Race(
      3, 2, Ai, false, 400,
      {Car("Hornet", 4, false, 0, {6, 0, 2, 1, 12, {100}}),
       Car("Falcon", 1, true, 250, {0, 0, 0, 0, 0, {80, 90}}),
       Car("Pebble", 2, true, 260, {2, 2, 0, 0, 0, {85, 95}}),
       Car("Pebble", 3, false, 0, {0, 0, 1, 0, 4, {}})},
      {Event(K::Respawn, 0, 0.52f), Event(K::Respawn, 3, 0.15f), Event(K::WallHit, 0, 0.58f)}));
  r.push_back(Race(3, 2, Idle, true, 330,
                   {Car("Hornet", 4, false, 0, {}), Car("Falcon", 1, true, 200, {}),
                    Car("Pebble", 2, true, 220, {}), Car("Pebble", 3, true, 250, {})}));
  // Filled in by hand because Race sets neither ok nor failure. It has no cars, and counts as a
  // failed race but not among track 3's two Ai races.
  BatchRaceResult failed;
  failed.key = {3, 3, Ai};
  failed.ok = false;
  failed.failure = "killed by signal 11 (Segmentation fault)";
  r.push_back(failed);
  r.push_back(Race(5, 1, Ai, false, 1200,
                   {Car("Hornet", 1, false, 0, {3, 0, 0, 0, 0, {}}),
                    Car("Ghost", 2, false, 0, {0, 0, 0, 0, 0, {}})}));
  return r;
}

// Neither sorted nor all raced, so the report has to order by number and drop track 7. The 1000 m
// of track 3 make ten sectors of 100 m.
inline std::vector<BatchTrackInfo> HandMadeTracks() {
  return {{7, "Unraced", 500}, {5, "Five", 800}, {3, "Three \"quoted\"", 1000}};
}

// Ghost is left out on purpose, to give the report a template without a catalogue entry.
inline std::vector<BatchCarInfo> HandMadeCars() {
  return {{"Pebble", 0}, {"Hornet", 500}, {"Falcon", 2000}};
}

inline BatchReport HandMadeReport() {
  return MakeBatchReport(HandMadeResults(), HandMadeTracks(), HandMadeCars(), 3, {1, 2, 3});
}

}  // namespace gridline::testing
