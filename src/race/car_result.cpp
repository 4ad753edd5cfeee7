/*
 * Keeps the race results as a table indexed by grid slot and turns it into board texts and a
 * reward. Rows start with the unregistered marker, RegisterCar puts the unfinished marker in, and
 * RecordFinish replaces it with a race time. RefreshBoard then sorts a copy, so the table itself
 * keeps its slot order and later writes by carindex still reach the right row.
 */
#include "race/car_result.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "race/race_time_format.hpp"

namespace gridline {
namespace {

constexpr std::array<Reward, kBoardRows> kRewards{{
    {"+250Pts +150Credits", 250, 150},
    {"+200Pts +100Credits", 200, 100},
    {"+150Pts + 50Credits", 150, 50},
    {"+100Pts + 40Credits", 100, 40},
    {"+ 50Pts + 30Credits", 50, 30},
    {"+ 30Pts + 20Credits", 30, 20},
    {"+ 20Pts + 10Credits", 20, 10},
    {"+ 10Pts            ", 10, 0},
}};

// The sign is tested before the cast, since -1 as a size_t would become a huge index.
CarResult* RowOf(ResultsTable& table, int carindex) {
  if (carindex < 0 || static_cast<std::size_t>(carindex) >= table.size()) return nullptr;
  return &table[static_cast<std::size_t>(carindex)];
}

}  // namespace

bool IsUnregistered(const CarResult& row) {
  return row.time == kUnregisteredTime;
}

bool IsRanked(const CarResult& row) {
  return row.time < kRankedBelow;
}

ResultsTable NewResultsTable(int totalCars) {
  ResultsTable table;
  for (int k = 0; k < totalCars; ++k)
    table.emplace_back(k, "", "", kUnregisteredTime);
  return table;
}

// Replaces the whole row, so registering again also wipes a finish time and the mine flag.
bool RegisterCar(ResultsTable& table, int carindex, std::string_view playerName,
                 std::string_view carName) {
  CarResult* row = RowOf(table, carindex);
  if (row == nullptr) return false;
  *row = CarResult(carindex, std::string(playerName), std::string(carName), kUnfinishedTime);
  return true;
}

bool RecordFinish(ResultsTable& table, int carindex, float raceTime, std::string_view playerName,
                  bool isPlayer, FinishVariant variant) {
  CarResult* row = RowOf(table, carindex);
  if (row == nullptr) return false;
  if (variant == FinishVariant::Gate && IsUnregistered(*row)) return false;
  row->time = raceTime;
  row->playername = std::string(playerName);
  row->mine = isPlayer;
  return true;
}

ResultsTable FinishingOrder(const ResultsTable& table) {
  ResultsTable sorted = table;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CarResult& a, const CarResult& b) { return a.time < b.time; });
  return sorted;
}

std::optional<Reward> RewardForPlace(int place) {
  if (place < 1 || place > kBoardRows) return std::nullopt;
  // Entry 0 is first place, so place 8 reads entry 7: 10 points and no credits.
  return kRewards[static_cast<std::size_t>(place - 1)];
}

BoardRow MakeBoardRow(int place, const CarResult& row) {
  BoardRow out;
  out.placeAndDriver = std::to_string(place) + "  " + Limit(row.playername, 15);
  out.car = Limit(row.carname, 14);
  if (IsRanked(row)) {
    out.time = " " + getTime(row.time) + " ";
    if (std::optional<Reward> reward = RewardForPlace(place)) out.bonus = reward->bonus;
  } else {
    out.time = "UNRANKED";
  }
  return out;
}

BoardRefresh RefreshBoard(const ResultsTable& table, int nfinish, BoardRefreshKind kind) {
  const ResultsTable sorted = FinishingOrder(table);
  int shown = std::min(static_cast<int>(sorted.size()), kBoardRows);
  // Lower times sort first, so with nfinish 3 only the three fastest rows are considered; a
  // negative count shows none, and Final ignores nfinish.
  if (kind != BoardRefreshKind::Final) shown = std::min(shown, std::max(nfinish, 0));
  const bool skipUnregistered = kind != BoardRefreshKind::RespawnFinish;

  BoardRefresh refresh;
  for (int i = 0; i < shown; ++i) {
    const CarResult& row = sorted[static_cast<std::size_t>(i)];
    if (skipUnregistered && IsUnregistered(row)) continue;
    refresh.rows.push_back({i, MakeBoardRow(i + 1, row)});
    // The reward follows the place in this refresh, so a player outside the shown rows or at 999
    // seconds or more gets no playerReward.
    if (row.mine && IsRanked(row)) refresh.playerReward = RewardForPlace(i + 1);
  }
  return refresh;
}

}  // namespace gridline
