#pragma once

#include <span>
#include <string>

namespace gridline {

// Seconds the start countdown runs before the cars are released.
inline constexpr float kCountdownSeconds = 5;

// The countdown caption's number at `now` for a countdown begun at `start`: 5, 4, 3, 2, 1, one
// second each, then 0.
int CountdownValue(float start, float now);
// True once the cars go: at the first frame at or after start + 5. A frame that arrives well
// late (a hitch of more than a second) still releases them instead of counting below zero.
bool CountdownReleases(float start, float now);

// Place of a lap of `lapTime` seconds among every lap driven so far in the race: 1 + the laps
// strictly faster, so a lap as fast as the best still counts as best.
int LapTimePlace(std::span<const float> earlierLaps, float lapTime);

// The message line for a lap of that place: "- BEST LAP TIME -", "- SECOND LAP TIME -",
// "- THIRD LAP TIME -", and "- LAP TIME -" from the fourth place on.
std::string LapTimeMessage(int place);

// The board row under the message: the lap time, indented to sit under the time column.
std::string LapTimeRow(float lapTime);

// The lap caption, "LAP: 1/3"; after the last lap it reads one past the total ("LAP: 4/3"), and
// a training lap reads "LAP: 0/0".
std::string LapCaption(int nLap, int totalLaps);

}  // namespace gridline
