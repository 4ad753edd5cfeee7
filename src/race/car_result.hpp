#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gridline {

// Times of rows that hold no finish. Both sort after every real finish.
inline constexpr float kUnregisteredTime = 100000;  // no car has claimed the row
inline constexpr float kUnfinishedTime = 9999;      // a car is on the row but has not finished
// A finish at or past this many seconds is listed "UNRANKED" and earns nothing.
inline constexpr float kRankedBelow = 999;
// Rows of the results board on screen.
inline constexpr int kBoardRows = 8;

// One row of the results table; row k belongs to the car that started from grid slot k.
struct CarResult {
  CarResult(int carindex, std::string playername, std::string carname, float time)
      : carindex(carindex),
        playername(std::move(playername)),
        carname(std::move(carname)),
        time(time) {}

  int carindex;
  std::string playername;
  std::string carname;
  float time;         // race clock at the finish, or one of the markers above
  bool mine = false;  // the row of this device's player car
};

bool IsUnregistered(const CarResult& row);
bool IsRanked(const CarResult& row);

using ResultsTable = std::vector<CarResult>;

// `totalCars` unregistered rows, row k for grid slot k.
ResultsTable NewResultsTable(int totalCars);

// A car claims its row during the countdown: driver and car names, not finished yet. False, and
// nothing changes, when `carindex` has no row.
bool RegisterCar(ResultsTable& table, int carindex, std::string_view playerName,
                 std::string_view carName);

// How a car's last lap was credited.
enum class FinishVariant {
  Gate,     // through the start-finish gate: only a registered row takes the finish
  Respawn,  // put back at the start line: the row takes the finish even unregistered
};

// Writes a car's finish into its row: the race time, the driver name and whether it is this
// device's player. False when the row was left as it was (no such row, or the gate variant on
// an unregistered row).
bool RecordFinish(ResultsTable& table, int carindex, float raceTime, std::string_view playerName,
                  bool isPlayer, FinishVariant variant);

// The rows by time, fastest first; equal times keep grid-slot order. Unfinished and unregistered
// rows thus come after every finisher.
ResultsTable FinishingOrder(const ResultsTable& table);

// What a place on the board earns; places outside 1 to 8 earn nothing. Eighth pays points only.
struct Reward {
  std::string_view bonus;  // the board's bonus column
  int points;
  int credits;
};
std::optional<Reward> RewardForPlace(int place);

// The four texts of one board row, each sized for its fixed-width column.
struct BoardRow {
  std::string placeAndDriver;  // place, two spaces, driver in 16 characters
  std::string car;             // 15 characters
  std::string time;            // " MM:SS:hh " or "UNRANKED"
  std::string bonus;           // the place's reward, empty when unranked
};
BoardRow MakeBoardRow(int place, const CarResult& row);

// Which board refresh runs, which decides the rows it fills.
enum class BoardRefreshKind {
  GateFinish,     // a car finished through the gate: the finishers' places, unregistered skipped
  RespawnFinish,  // a car was credited its last lap on a respawn: the finishers' places, all
  Final,          // the full board after the race: every registered row
};

struct BoardRefresh {
  struct Row {
    int index;  // board row, 0 for first place
    BoardRow text;
  };
  std::vector<Row> rows;  // the rows to fill and show; the others stay as they were
  // The winnings of this device's player when the refresh filled its ranked row.
  std::optional<Reward> playerReward;
};

// The board after `nfinish` cars have finished, from the results table.
BoardRefresh RefreshBoard(const ResultsTable& table, int nfinish, BoardRefreshKind kind);

}  // namespace gridline
