/*
 * Draws a car model for each opponent on the grid. ChooseOpponentModels walks the slots,
 * ChooseOpponentModel draws for one of them, and OpponentPoolSize sets the range of that draw.
 */
#include "race/opponent_pool.hpp"

#include <algorithm>

namespace gridline {

int OpponentPoolSize(int slot, int carCount) {
  const int count = std::max(carCount, 0);
  if (slot <= 0) return 0;
  if (slot <= 4) return std::min(8, count);
  if (slot <= 6) return std::min(12, count);
  return count;
}

std::optional<int> ChooseOpponentModel(Random& random, int slot, int carCount, int carPlayer) {
  const int pool = OpponentPoolSize(slot, carCount);
  if (pool == 0) return std::nullopt;
  int model = random.Range(0, pool);
  // The draw above counts as the first, hence the start at 1. The cap ends the loop when the pool
  // holds nothing but the player's model.
  for (int draws = 1; model == carPlayer && draws < kMaxModelDraws; ++draws) {
    model = random.Range(0, pool);
  }
  return model;
}

std::vector<int> ChooseOpponentModels(Random& random, int carCount, int carPlayer, int totalCars) {
  std::vector<int> models;
  for (int slot = 1; slot < totalCars; ++slot) {
    const std::optional<int> model = ChooseOpponentModel(random, slot, carCount, carPlayer);
    if (!model) return {};
    models.push_back(*model);
  }
  return models;
}

}  // namespace gridline
