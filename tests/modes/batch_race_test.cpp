// A batch race as the worker sends it: made from the race's outcome, and the same after the
// trip through text.
#include "modes/batch_race.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "modes/headless_race.hpp"
#include "race/car_naming.hpp"

namespace gridline {
namespace {

// Follows a race result from RaceOutcome through SummariseRace to BatchRaceResult, and from there
// through EncodeRaceResult and DecodeRaceResult. Outcome supplies a three-car race by value, which
// tests alter before summarising it to reach one edge at a time. In it cars, tallies and events
// all refer to a car by its grid slot, and the results table is created and its cars registered
// before finishes are recorded.
RaceOutcome Outcome() {
  RaceOutcome out;
  out.ended = true;
  out.raceSeconds = 301.25f;
  // "Big-Red" is registered below as "Big Red", so a summary that took the table's name instead of
  // the template's would be noticed.
  const char* models[] = {"Hornet", "Big-Red", "Mule"};
  for (int slot = 0; slot < 3; ++slot) {
    RaceCarSummary car;
    // The player's car and the opponents get their names from different functions, and the summary
    // has to get the bare template back from both.
    car.name = slot == 0 ? PlayerCarName(models[0]) : OpponentCarName(slot, models[slot]);
    out.cars.push_back(car);
  }
  out.results = NewResultsTable(3);
  RegisterCar(out.results, 0, "Player", "Hornet GT");
  RegisterCar(out.results, 1, "Device", "Big Red");
  RegisterCar(out.results, 2, "Device", "Mule");
  // Slot 1 wins, slot 0 second, slot 2 never finishes.
  RecordFinish(out.results, 1, 200.5f, "Device", false, FinishVariant::Gate);
  RecordFinish(out.results, 0, 210.75f, "Player", true, FinishVariant::Gate);
  // Slot 1 keeps an empty tally.
  out.tallies.resize(3);
  out.tallies[0] = {3, 1, 1, 1, 5.5f, {70.1f, 69.9f, 70.75f}};
  out.tallies[2] = {9, 0, 4, 2, 15.0f, {90.0f}};
  out.events = {{TallyEvent::Kind::WallHit, 0, 12.5f, {1.5f, 0.25f, -3}, 0.125f, false},
                {TallyEvent::Kind::Respawn, 2, 40.0f, {-100, 2, 7.75f}, 0.95f, true}};
  return out;
}

// The cars stay in slot order and carry their place as a number: slot 0 is second and slot 1
// first. A car that never finishes still gets a place, here 3, with ranked false and a finish time
// of 0.
TEST(BatchRaceTest, SummaryTakesPlacesTemplatesAndTallies) {
  const BatchRaceResult r = SummariseRace({4, 17, BatchPlayer::Idle}, Outcome());
  EXPECT_EQ(r.key.track, 4);
  EXPECT_EQ(r.key.seed, 17u);
  EXPECT_TRUE(r.ended);
  ASSERT_EQ(r.cars.size(), 3u);
  struct Expected {
    const char* name;
    int place;
    bool ranked;
    float finish;
  };
  const Expected expected[] = {
      {"Hornet", 2, true, 210.75f}, {"Big-Red", 1, true, 200.5f}, {"Mule", 3, false, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(r.cars[i].templateName, expected[i].name) << i;
    EXPECT_EQ(r.cars[i].place, expected[i].place) << i;
    EXPECT_EQ(r.cars[i].ranked, expected[i].ranked) << i;
    EXPECT_EQ(r.cars[i].finishSeconds, expected[i].finish) << i;
  }
  EXPECT_EQ(r.cars[2].tally.respawns, 4);
  EXPECT_EQ(r.events.size(), 2u);
}

// Unlike the car without a finish above, this one has a recorded time, so having a time is not
// enough to be ranked. It keeps its place behind the ranked cars.
TEST(BatchRaceTest, AFinishPastTheRankedTimeIsUnranked) {
  RaceOutcome out = Outcome();
  RecordFinish(out.results, 2, kRankedBelow + 1, "Device", false, FinishVariant::Gate);
  const BatchRaceResult r = SummariseRace({0, 1, BatchPlayer::Ai}, out);
  EXPECT_FALSE(r.cars[2].ranked);
  EXPECT_EQ(r.cars[2].place, 3);
}

// Compares the bytes, because == takes -0.0 and 0.0 for equal and would miss a lost sign.
bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BatchRaceTest, TextGivesBackEveryBit) {
  RaceOutcome out = Outcome();
  // Values that a rounded text would change.
  out.raceSeconds = 1.0f / 3.0f;
  // The smallest normal float, a value with more digits than a short text keeps, and 0.1, which
  // binary cannot hold exactly.
  out.tallies[0].laps = {std::numeric_limits<float>::min(), 123456.789f, 0.1f};
  out.events[0].position = {std::numeric_limits<float>::max(), -0.0f, 1e-7f};
  // The largest 64-bit seed would not survive a detour through a double, which holds whole numbers
  // exactly only up to 2^53.
  const BatchRaceResult a =
      SummariseRace({9, std::numeric_limits<std::uint64_t>::max(), BatchPlayer::Ai}, out);
  const Result<BatchRaceResult> b = DecodeRaceResult(EncodeRaceResult(a));
  ASSERT_TRUE(b) << b.error();
  EXPECT_EQ(b->key.track, 9);
  EXPECT_EQ(b->key.seed, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(b->key.player, BatchPlayer::Ai);
  EXPECT_TRUE(SameBits(b->raceSeconds, a.raceSeconds));
  // Has to stop the test on a mismatch, since the loop indexes both lists by the size of one. The
  // laps and events below are guarded the same way.
  ASSERT_EQ(b->cars.size(), a.cars.size());
  for (std::size_t i = 0; i < a.cars.size(); ++i) {
    EXPECT_EQ(b->cars[i].templateName, a.cars[i].templateName);
    EXPECT_EQ(b->cars[i].place, a.cars[i].place);
    EXPECT_EQ(b->cars[i].ranked, a.cars[i].ranked);
    EXPECT_TRUE(SameBits(b->cars[i].finishSeconds, a.cars[i].finishSeconds));
    const CarTally &x = a.cars[i].tally, &y = b->cars[i].tally;
    EXPECT_EQ(y.wallHits, x.wallHits);
    EXPECT_EQ(y.carContacts, x.carContacts);
    EXPECT_EQ(y.respawns, x.respawns);
    EXPECT_EQ(y.respawnsMoved, x.respawnsMoved);
    EXPECT_TRUE(SameBits(y.longestStuck, x.longestStuck));
    ASSERT_EQ(y.laps.size(), x.laps.size());
    for (std::size_t k = 0; k < x.laps.size(); ++k)
      EXPECT_TRUE(SameBits(y.laps[k], x.laps[k])) << i << " lap " << k;
  }
  ASSERT_EQ(b->events.size(), a.events.size());
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const TallyEvent &x = a.events[i], &y = b->events[i];
    EXPECT_EQ(y.kind, x.kind);
    EXPECT_EQ(y.car, x.car);
    EXPECT_EQ(y.moved, x.moved);
    EXPECT_TRUE(SameBits(y.raceTime, x.raceTime));
    EXPECT_TRUE(SameBits(y.position.x, x.position.x));
    EXPECT_TRUE(SameBits(y.position.y, x.position.y));
    EXPECT_TRUE(SameBits(y.position.z, x.position.z));
    EXPECT_TRUE(SameBits(y.lapFraction, x.lapFraction));
  }
  // And the text of the decoded result is the text it came from.
  EXPECT_EQ(EncodeRaceResult(*b), EncodeRaceResult(a));
}

// Where a case starts from good text, the line added to it is the only fault, so a refusal can be
// put down to that line. The bare race lines vary one field at a time from the valid form: track,
// seed, player, ended flag and seconds.
TEST(BatchRaceTest, GarbledTextIsRefused) {
  const std::string good = EncodeRaceResult(SummariseRace({1, 2, BatchPlayer::Ai}, Outcome()));
  const std::string cases[] = {
      "",
      "car Hornet 1 1 200 0 0 0 0 0 0\n",            // no race line
      good + "race 1 2 ai 1 300\n",                  // two race lines
      "race 1 2 robot 1 300\n",                      // unknown player
      "race 1 2 ai 1\n",                             // a field short
      "race 1 2 ai 1 300 7\n",                       // a field too many
      "race x 2 ai 1 300\n",                         // not a number
      good + "car Hornet 1 1 200 0 0 0 0 0 2 70\n",  // fewer laps than it says
      good + "car Hornet 1 1 200 0 0 0 0 0 5000\n",  // far too many laps
      good + "event W 12 1 0 0 0 0.5 0\n",           // an event of a car not there
      good + "event X 0 1 0 0 0 0.5 0\n",            // unknown event
      good + "lap 3\n",                              // unknown record
  };
  // Decoding has to report failure as a Result for each text, the empty one included, rather than
  // return a partly filled race.
  for (const std::string& text : cases)
    EXPECT_FALSE(DecodeRaceResult(text).ok()) << text;
}

}  // namespace
}  // namespace gridline
