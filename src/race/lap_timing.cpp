/*
 * Works out the countdown number, lap places and lap captions from the values passed in, keeping
 * no state between calls.
 */
#include "race/lap_timing.hpp"

#include <algorithm>
#include <cmath>

#include "race/race_time_format.hpp"

namespace gridline {

int CountdownValue(float start, float now) {
  // Rounding up gives each number a full second: start 10 and now 12.3 leave 2.7, shown as 3. The
  // cap at 5 covers a now earlier than start.
  const float left = std::ceil(start - now + kCountdownSeconds);
  return left > 0 ? static_cast<int>(std::min(left, kCountdownSeconds)) : 0;
}

bool CountdownReleases(float start, float now) {
  return CountdownValue(start, now) == 0;
}

// With laps of 61 and 63 driven, a 62 is second; with none driven, the place is 1.
int LapTimePlace(std::span<const float> earlierLaps, float lapTime) {
  return 1 + static_cast<int>(std::count_if(earlierLaps.begin(), earlierLaps.end(),
                                            [lapTime](float lap) { return lap < lapTime; }));
}

std::string LapTimeMessage(int place) {
  const char* word = place == 1 ? "BEST " : place == 2 ? "SECOND " : place == 3 ? "THIRD " : "";
  return std::string("- ") + word + "LAP TIME -";
}

std::string LapTimeRow(float lapTime) {
  return std::string(18, ' ') + getTime(lapTime);
}

std::string LapCaption(int nLap, int totalLaps) {
  return "LAP: " + std::to_string(nLap) + "/" + std::to_string(totalLaps);
}

}  // namespace gridline
