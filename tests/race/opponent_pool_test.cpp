/*
 * Pins down how opponents' car models are drawn: a grid slot picks from a pool that covers the
 * first cars of the list and widens with the slot, and the player's model is avoided while the
 * pool offers another. The single draw is tried at its edges and the draw for a whole grid over
 * many seeds, since a bound broken by a rare draw would not show with one.
 */
#include "race/opponent_pool.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace gridline {
namespace {

// Counts the player's slot 0 too, so a drawn grid holds seven models and slot n is at index n - 1.
constexpr int kGrid = 8;

TEST(OpponentPoolTest, PoolSizesBySlot) {
  struct Case {
    int slot;
    int carCount;
    int pool;
  };
  // The list's length caps the pool: slot 5 normally gets 12 cars, but 10 when there are only 10.
  const std::vector<Case> cases = {
      {0, 16, 0},  {1, 16, 8}, {4, 16, 8},  {5, 16, 12}, {6, 16, 12}, {7, 16, 16},
      {9, 16, 16}, {1, 5, 5},  {5, 10, 10}, {7, 10, 10}, {1, 0, 0},   {7, -3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpponentPoolSize(c.slot, c.carCount), c.pool) << c.slot << " / " << c.carCount;
  }
}

TEST(OpponentPoolTest, NoOpponentTakesThePlayersModelAndEachStaysInItsPool) {
  constexpr int kCars = 16;
  // Collects slot 7's draws, because the upper bounds alone would also pass if that slot were held
  // to a smaller pool.
  std::set<int> seenLast;
  for (std::uint64_t seed = 0; seed < 500; ++seed) {
    Random random(seed);
    const std::vector<int> models = ChooseOpponentModels(random, kCars, 2, kGrid);
    ASSERT_EQ(models.size(), 7u);
    for (int slot = 1; slot < kGrid; ++slot) {
      const int model = models[slot - 1];
      EXPECT_NE(model, 2) << "seed " << seed << " slot " << slot;
      EXPECT_GE(model, 0);
      if (slot <= 4)
        EXPECT_LT(model, 8) << "seed " << seed << " slot " << slot;
      else if (slot <= 6)
        EXPECT_LT(model, 12) << "seed " << seed << " slot " << slot;
      else
        EXPECT_LT(model, kCars);
    }
    seenLast.insert(models.back());
  }
  // Slot 7 reaches past the first 12 cars.
  EXPECT_GT(*seenLast.rbegin(), 11);
}

TEST(OpponentPoolTest, SameSeedSameGrid) {
  Random a(1234), b(1234), c(4321);
  const std::vector<int> first = ChooseOpponentModels(a, 16, 2, kGrid);
  EXPECT_EQ(first, ChooseOpponentModels(b, 16, 2, kGrid));
  // Over several grids, another seed tells itself apart.
  std::vector<int> more, other;
  // Four grids make 28 models a side, so two seeds agreeing by chance is far less likely than over
  // seven.
  for (int i = 0; i < 4; ++i) {
    for (int m : ChooseOpponentModels(a, 16, 2, kGrid))
      more.push_back(m);
    for (int m : ChooseOpponentModels(c, 16, 2, kGrid))
      other.push_back(m);
  }
  EXPECT_NE(more, other);
}

TEST(OpponentPoolTest, ModelsMayRepeat) {
  bool repeated = false;
  for (std::uint64_t seed = 0; seed < 50 && !repeated; ++seed) {
    Random random(seed);
    const std::vector<int> models = ChooseOpponentModels(random, 16, 2, kGrid);
    // A set drops duplicates, so a smaller set means a repeat.
    repeated = std::set<int>(models.begin(), models.end()).size() < models.size();
  }
  EXPECT_TRUE(repeated);
}

TEST(OpponentPoolTest, APoolOfOnlyThePlayersModelGivesUpAfterTheDrawLimit) {
  Random random(7);
  // The pool is just model 0, the player's own, so the draw must end with it instead of looping.
  EXPECT_EQ(ChooseOpponentModel(random, 1, 1, 0), 0);
  // Two cars: the other one is always found.
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(ChooseOpponentModel(random, 1, 2, 0), 1);
}

TEST(OpponentPoolTest, AnEmptyCarListSpawnsNoOpponents) {
  Random random(7);
  EXPECT_EQ(ChooseOpponentModel(random, 3, 0, 2), std::nullopt);
  EXPECT_TRUE(ChooseOpponentModels(random, 0, 2, kGrid).empty());
}

TEST(OpponentPoolTest, APlayerOutsideThePoolExcludesNothing) {
  std::set<int> seen;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    Random random(seed);
    // Slot 1 draws from models 0 to 7, so excluding 10 must leave all eight reachable.
    seen.insert(*ChooseOpponentModel(random, 1, 16, 10));
  }
  EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace gridline
