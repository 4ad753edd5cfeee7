#pragma once

namespace gridline {

// Puts every static of the game (race/, ai/, vehicle/, garage/, online/) back to its value at
// program start: the race-wide state, the single instances of the run, the board's handles, the
// touch controls and the smoothed waypoint folders. A run calls it before it launches a race and
// the tests after each one, so nothing of one race leaks into the next. A new static belongs
// here too; the statics test fails until it is.
void ResetRaceStatics();

}  // namespace gridline
