/*
 * Ranks a car against the others by lap number, then by the share of the lap driven, then by
 * distance to the waypoints ahead. LiveRank counts the cars for which IsAhead holds, and IsAhead
 * takes its middle step from CompareLapShare.
 */
#include "race/live_rank.hpp"

#include <algorithm>
#include <cstdint>

namespace gridline {
namespace {

// -1, 0 or 1 as a's share of its lap is below, equal to or above b's.
int CompareLapShare(const CarProgress& a, const CarProgress& b) {
  const std::int64_t countA = std::max(a.waypointCount, 1);
  const std::int64_t countB = std::max(b.waypointCount, 1);
  // Cross-multiplied instead of divided, so no rounding can separate equal shares: 50 of 100
  // against 100 of 200 gives 10000 on both sides. The product of two ints fits in 64 bits.
  const std::int64_t left = static_cast<std::int64_t>(a.prevWaypoint) * countB;
  const std::int64_t right = static_cast<std::int64_t>(b.prevWaypoint) * countA;
  return left < right ? -1 : (left > right ? 1 : 0);
}

}  // namespace

float NearestSqrDistance(float current, float next, float nextButOne) {
  return std::min({current, next, nextButOne});
}

bool IsAhead(const CarProgress& other, const CarProgress& player) {
  if (other.nLap != player.nLap) return other.nLap > player.nLap;
  const int share = CompareLapShare(other, player);
  if (share != 0) return share > 0;
  return other.sqrDistance < player.sqrDistance;
}

int LiveRank(const CarProgress& player, std::span<const CarProgress> others) {
  int rank = 1;
  for (const CarProgress& other : others) {
    if (IsAhead(other, player)) ++rank;
  }
  return rank;
}

}  // namespace gridline
