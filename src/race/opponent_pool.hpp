#pragma once

#include <optional>
#include <vector>

#include "platform/random/random.hpp"

namespace gridline {

// Draws before the opponent choice gives up excluding the player's model.
inline constexpr int kMaxModelDraws = 1000;

// How many templates, from the front of the car list, an opponent on grid `slot` may use: the
// front rows race the first 8 cars, slots 5 and 6 the first 12, slot 7 on any car. Never more
// than `carCount` (a short car list simply offers all it has), 0 for slot 0 (the player's).
int OpponentPoolSize(int slot, int carCount);

// Car index of the opponent on grid `slot`: uniform over its pool, drawn again while it equals
// `carPlayer`, at most kMaxModelDraws draws. Models may repeat between opponents. A pool that
// holds only the player's model yields that model; an empty pool yields nothing.
std::optional<int> ChooseOpponentModel(Random& random, int slot, int carCount, int carPlayer);

// The models of grid slots 1 to totalCars - 1, in slot order (entry 0 is slot 1), drawn in that
// order from `random`, so one seed always gives one grid. Empty when the car list is empty.
std::vector<int> ChooseOpponentModels(Random& random, int carCount, int carPlayer, int totalCars);

}  // namespace gridline
