/*
 * Exercises the results table of a race, from empty rows to the board shown at the end. A row's
 * time also carries its state: it starts at 100000, registering the car sets 9999, and a finish
 * replaces that with the race time. Sorting by time then gives the places, from which a board
 * refresh takes its row texts and the player's reward. Each test builds its own table, so their
 * order does not matter.
 */
#include "race/car_result.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridline {
namespace {

constexpr int kCars = 8;

// A full grid registered in the countdown: the player on slot 0, seven opponents.
ResultsTable RegisteredGrid() {
  ResultsTable table = NewResultsTable(kCars);
  RegisterCar(table, 0, "Ann", "Sprinter");
  // All opponents share the driver name "Device", so on the board only the player's row can be
  // told apart by driver.
  for (int k = 1; k < kCars; ++k)
    RegisterCar(table, k, "Device", "Car" + std::to_string(k));
  return table;
}

// Reduces a table to its slot numbers, so that a sorted order can be compared as a plain list.
std::vector<int> Slots(const ResultsTable& table) {
  std::vector<int> slots;
  for (const CarResult& r : table)
    slots.push_back(r.carindex);
  return slots;
}

TEST(CarResultTest, NewTableIsUnregisteredRowPerSlot) {
  const ResultsTable table = NewResultsTable(kCars);
  ASSERT_EQ(table.size(), 8u);
  for (int k = 0; k < kCars; ++k) {
    EXPECT_EQ(table[k].carindex, k);
    EXPECT_EQ(table[k].playername, "");
    EXPECT_EQ(table[k].carname, "");
    EXPECT_EQ(table[k].time, 100000);
    EXPECT_FALSE(table[k].mine);
    EXPECT_TRUE(IsUnregistered(table[k]));
    EXPECT_FALSE(IsRanked(table[k]));
  }
}

TEST(CarResultTest, TimeClasses) {
  struct Case {
    float time;
    bool unregistered, ranked;
  };
  // The ranking limit is exclusive: 998.99 is ranked and 999 is not. Times such as 1000 and 9999
  // are neither ranked nor unregistered. The names are filled in for every case, so the time alone
  // decides the class.
  const std::vector<Case> cases = {
      {0, false, true},     {185.5f, false, true}, {998.99f, false, true}, {999, false, false},
      {1000, false, false}, {9999, false, false},  {100000, true, false},
  };
  for (const Case& c : cases) {
    const CarResult row(0, "a", "b", c.time);
    EXPECT_EQ(IsUnregistered(row), c.unregistered) << c.time;
    EXPECT_EQ(IsRanked(row), c.ranked) << c.time;
  }
}

TEST(CarResultTest, RegisteringAndFinishing) {
  ResultsTable table = NewResultsTable(kCars);
  EXPECT_TRUE(RegisterCar(table, 3, "Device", "Vortex"));
  // 9999 means registered but not finished: too high to be ranked, yet below 100000, so such a row
  // sorts ahead of the unregistered ones.
  EXPECT_EQ(table[3].time, 9999);
  EXPECT_EQ(table[3].carname, "Vortex");
  // The valid slots are 0 to 7 here; one past the end and a negative slot are both refused.
  EXPECT_FALSE(RegisterCar(table, 8, "Device", "Vortex"));
  EXPECT_FALSE(RegisterCar(table, -1, "Device", "Vortex"));

  EXPECT_TRUE(RecordFinish(table, 3, 120.5f, "Device", false, FinishVariant::Gate));
  // The comparison is exact, which works because 120.5 has an exact float value.
  EXPECT_EQ(table[3].time, 120.5f);
  EXPECT_FALSE(table[3].mine);
  // The gate leaves an unregistered row alone; a respawn credit fills it anyway.
  EXPECT_FALSE(RecordFinish(table, 4, 130, "Device", false, FinishVariant::Gate));
  EXPECT_EQ(table[4].time, 100000);
  EXPECT_TRUE(RecordFinish(table, 4, 130, "Bob", true, FinishVariant::Respawn));
  EXPECT_EQ(table[4].time, 130);
  EXPECT_EQ(table[4].playername, "Bob");
  EXPECT_TRUE(table[4].mine);
  // A respawn credit skips the registration check but not the range check: slot 9 is outside the
  // eight rows.
  EXPECT_FALSE(RecordFinish(table, 9, 130, "Bob", true, FinishVariant::Respawn));
}

TEST(CarResultTest, FinishingOrderIsByTimeThenGridSlot) {
  ResultsTable table = RegisteredGrid();
  table[5].time = 100;
  table[2].time = 90;
  table[6].time = 100;  // ties with slot 5: slot 5 stays first
  table[7].time = 100000;
  table[1].time = 1200;  // finished too slowly to rank
  // Slots 0, 3 and 4 still hold 9999 and keep their slot order. Slot 1 at 1200 comes before them,
  // and slot 7 at 100000 goes last.
  EXPECT_EQ(Slots(FinishingOrder(table)), (std::vector<int>{2, 5, 6, 1, 0, 3, 4, 7}));
}

TEST(CarResultTest, RewardsByPlace) {
  struct Case {
    int place;
    std::string bonus;
    int points, credits;
  };
  const std::vector<Case> cases = {
      {1, "+250Pts +150Credits", 250, 150}, {2, "+200Pts +100Credits", 200, 100},
      {3, "+150Pts + 50Credits", 150, 50},  {4, "+100Pts + 40Credits", 100, 40},
      {5, "+ 50Pts + 30Credits", 50, 30},   {6, "+ 30Pts + 20Credits", 30, 20},
      {7, "+ 20Pts + 10Credits", 20, 10},   {8, "+ 10Pts" + std::string(12, ' '), 10, 0},
  };
  // Each bonus text is exactly 19 characters wide. Eighth place earns no credits, so its seven
  // characters are padded with twelve spaces.
  for (const Case& c : cases) {
    const std::optional<Reward> reward = RewardForPlace(c.place);
    ASSERT_TRUE(reward) << c.place;
    EXPECT_EQ(reward->bonus, c.bonus);
    EXPECT_EQ(reward->bonus.size(), 19u);
    EXPECT_EQ(reward->points, c.points);
    EXPECT_EQ(reward->credits, c.credits);
  }
  EXPECT_FALSE(RewardForPlace(0));
  EXPECT_FALSE(RewardForPlace(9));
}

TEST(CarResultTest, BoardRowTexts) {
  CarResult winner(0, "Ann", "Sprinter", 185.25f);
  // 185.25 seconds is 3 minutes, 5 seconds and 25 hundredths. The driver column is 19 characters
  // wide and the car column 15, both padded with spaces.
  const BoardRow row = MakeBoardRow(1, winner);
  EXPECT_EQ(row.placeAndDriver, "1  Ann" + std::string(13, ' '));
  EXPECT_EQ(row.car, "Sprinter" + std::string(7, ' '));
  EXPECT_EQ(row.time, " 03:05:25 ");
  EXPECT_EQ(row.bonus, "+250Pts +150Credits");

  // The driver name is cut to 15 characters and followed by one space, which with the place and
  // its two spaces makes 19 again.
  const BoardRow racing = MakeBoardRow(5, CarResult(2, "A Very Long Driver Name", "X", 9999));
  EXPECT_EQ(racing.placeAndDriver, "5  A Very Long Dri ");
  EXPECT_EQ(racing.time, "UNRANKED");
  EXPECT_EQ(racing.bonus, "");
  EXPECT_EQ(MakeBoardRow(2, CarResult(2, "B", "X", 999)).time, "UNRANKED");
  // 998.5 is just under the limit and still prints as a time: 16 minutes are 960 seconds, leaving
  // 38.5.
  EXPECT_EQ(MakeBoardRow(2, CarResult(2, "B", "X", 998.5f)).time, " 16:38:50 ");
}

TEST(CarResultTest, AFinishersRefreshShowsTheFinishersInOrder) {
  ResultsTable table = RegisteredGrid();
  RecordFinish(table, 4, 200, "Device", false, FinishVariant::Gate);
  RecordFinish(table, 0, 210, "Ann", true, FinishVariant::Gate);
  // The count of 2 limits the refresh to the two finishers, though all eight cars are registered.
  // Slot 4 at 200 beats the player at 210, so the player is paid for second place.
  const BoardRefresh refresh = RefreshBoard(table, 2, BoardRefreshKind::GateFinish);
  ASSERT_EQ(refresh.rows.size(), 2u);
  EXPECT_EQ(refresh.rows[0].index, 0);
  EXPECT_EQ(refresh.rows[0].text.placeAndDriver.substr(0, 9), "1  Device");
  EXPECT_EQ(refresh.rows[1].index, 1);
  EXPECT_EQ(refresh.rows[1].text.placeAndDriver.substr(0, 6), "2  Ann");
  EXPECT_EQ(refresh.rows[1].text.bonus, "+200Pts +100Credits");
  ASSERT_TRUE(refresh.playerReward);
  EXPECT_EQ(refresh.playerReward->points, 200);
  EXPECT_EQ(refresh.playerReward->credits, 100);
}

TEST(CarResultTest, PlayerRewardByPlace) {
  for (int place = 1; place <= kCars; ++place) {
    ResultsTable table = RegisteredGrid();
    // Opponents 1..7 finish at 100, 101, ...; the player slots in at place `place`.
    for (int k = 1; k < kCars; ++k) {
      // Opponents from slot `place` on are moved back a second to leave a gap. For place 3, slots
      // 1 and 2 finish at 101 and 102 and slots 3 to 7 at 104 to 108, so the player's 102.5 comes
      // third.
      RecordFinish(table, k, 100.0f + k + (k >= place ? 1 : 0), "Device", false,
                   FinishVariant::Gate);
    }
    RecordFinish(table, 0, 100.0f + place - 0.5f, "Ann", true, FinishVariant::Gate);
    const BoardRefresh refresh = RefreshBoard(table, kCars, BoardRefreshKind::Final);
    ASSERT_EQ(refresh.rows.size(), 8u);
    EXPECT_EQ(refresh.rows[place - 1].text.placeAndDriver.substr(0, 6),
              std::to_string(place) + "  Ann");
    ASSERT_TRUE(refresh.playerReward) << place;
    // The expected amounts come from RewardForPlace, whose values are pinned in RewardsByPlace;
    // this test checks that the right place is looked up.
    EXPECT_EQ(refresh.playerReward->points, RewardForPlace(place)->points);
    EXPECT_EQ(refresh.playerReward->credits, RewardForPlace(place)->credits);
  }
}

TEST(CarResultTest, FinalBoardListsUnfinishedCarsAsUnranked) {
  ResultsTable table = RegisteredGrid();
  // Finishes are recorded out of order on purpose: the board has to sort them by time. Slots 0, 4,
  // 5 and 7 stay at 9999 and follow in slot order.
  for (int k : {3, 1, 6, 2})
    RecordFinish(table, k, 150.0f + k, "Device", false, FinishVariant::Gate);
  const BoardRefresh refresh = RefreshBoard(table, 4, BoardRefreshKind::Final);
  ASSERT_EQ(refresh.rows.size(), 8u);
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(refresh.rows[i].text.time, "UNRANKED") << i;
  for (int i = 4; i < 8; ++i) {
    EXPECT_EQ(refresh.rows[i].text.time, "UNRANKED") << i;
    EXPECT_EQ(refresh.rows[i].text.bonus, "") << i;
  }
  // The player (slot 0) is still racing: listed first among the unfinished, and paid nothing.
  EXPECT_EQ(refresh.rows[4].text.placeAndDriver.substr(0, 6), "5  Ann");
  EXPECT_FALSE(refresh.playerReward);
}

TEST(CarResultTest, UnregisteredRowsAreSkippedExceptAfterARespawnFinish) {
  ResultsTable table = NewResultsTable(kCars);
  RegisterCar(table, 0, "Ann", "Sprinter");
  RecordFinish(table, 0, 100, "Ann", true, FinishVariant::Gate);
  // A respawn credit fills an unregistered row; with nothing else, the rest stays unregistered.
  RecordFinish(table, 5, 110, "Device", false, FinishVariant::Respawn);

  // The final board leaves out the six rows still at 100000, so two remain. 110 seconds prints as
  // 1 minute 50.
  const BoardRefresh final = RefreshBoard(table, 2, BoardRefreshKind::Final);
  ASSERT_EQ(final.rows.size(), 2u);
  EXPECT_EQ(final.rows[1].text.time, " 01:50:00 ");

  // Three finishers counted, but only two rows hold a finish: the gate refresh skips the third,
  // the respawn refresh shows it as UNRANKED.
  EXPECT_EQ(RefreshBoard(table, 3, BoardRefreshKind::GateFinish).rows.size(), 2u);
  // The third row in order is slot 1, the lowest of the unregistered slots.
  const BoardRefresh respawn = RefreshBoard(table, 3, BoardRefreshKind::RespawnFinish);
  ASSERT_EQ(respawn.rows.size(), 3u);
  EXPECT_EQ(respawn.rows[2].text.time, "UNRANKED");
}

TEST(CarResultTest, TooSlowAFinishEarnsNothing) {
  ResultsTable table = RegisteredGrid();
  // 1000 is past the ranking limit of 999: the row still takes its place on the board, but without
  // a bonus text, and the player gets no reward even in first place.
  RecordFinish(table, 0, 1000, "Ann", true, FinishVariant::Gate);
  const BoardRefresh refresh = RefreshBoard(table, 1, BoardRefreshKind::GateFinish);
  ASSERT_EQ(refresh.rows.size(), 1u);
  EXPECT_EQ(refresh.rows[0].text.time, "UNRANKED");
  EXPECT_EQ(refresh.rows[0].text.bonus, "");
  EXPECT_FALSE(refresh.playerReward);
}

TEST(CarResultTest, BoardNeverShowsMoreThanEightRowsOrMoreThanTheTable) {
  // Ten cars all finish, so the limit of eight rows is what cuts the list, not missing finishes.
  ResultsTable table = NewResultsTable(10);
  for (int k = 0; k < 10; ++k) {
    RegisterCar(table, k, "Device", "X");
    RecordFinish(table, k, 100.0f + k, "Device", false, FinishVariant::Gate);
  }
  EXPECT_EQ(RefreshBoard(table, 10, BoardRefreshKind::GateFinish).rows.size(), 8u);
  EXPECT_EQ(RefreshBoard(table, 10, BoardRefreshKind::Final).rows.size(), 8u);
  ResultsTable small = NewResultsTable(2);
  // A count of 5 is limited to the two rows there are, and a negative count gives none. The
  // respawn kind is needed because a gate refresh would skip these unregistered rows.
  EXPECT_TRUE(RefreshBoard(small, 5, BoardRefreshKind::RespawnFinish).rows.size() == 2u);
  EXPECT_TRUE(RefreshBoard(small, -1, BoardRefreshKind::RespawnFinish).rows.empty());
}

}  // namespace
}  // namespace gridline
