#pragma once

#include <vector>

namespace gridline {

class Log;
class Random;

// The next track of the cycle: one of the tracks 0..count-1 not yet in `played`, picked at
// random and appended to it; once every track has had its turn the cycle starts again. So each
// track comes once, in random order, before any comes again. Logs "tracksPlayed:" with the
// number of tracks already played in this cycle.
int NextTrack(std::vector<int>& played, int count, Random& random, Log& log);

}  // namespace gridline
