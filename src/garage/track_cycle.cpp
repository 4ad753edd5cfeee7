/*
 * Draws tracks without repeats by listing those the caller's list has not played yet and picking
 * one of them at random.
 */
#include "garage/track_cycle.hpp"

#include <algorithm>
#include <string>

#include "platform/debug/assert.hpp"
#include "platform/log/log.hpp"
#include "platform/random/random.hpp"

namespace gridline {

namespace {

std::vector<int> Unplayed(const std::vector<int>& played, int count) {
  std::vector<int> left;
  for (int t = 0; t < count; ++t) {
    if (std::find(played.begin(), played.end(), t) == played.end()) left.push_back(t);
  }
  return left;
}

}  // namespace

int NextTrack(std::vector<int>& played, int count, Random& random, Log& log) {
  GRIDLINE_ASSERT(count > 0, "a cycle of no tracks");
  std::vector<int> left = Unplayed(played, count);
  // With 3 tracks and played {2, 0, 1} nothing is left, so the list is emptied and all three are
  // open again, even 1, which came last.
  if (left.empty()) {
    played.clear();
    left = Unplayed(played, count);
  }
  log.Info("tracksPlayed:" + std::to_string(played.size()));
  const int track = left[static_cast<std::size_t>(random.Range(0, static_cast<int>(left.size())))];
  played.push_back(track);
  return track;
}

}  // namespace gridline
