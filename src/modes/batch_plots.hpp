#pragma once

#include <string>
#include <vector>

#include "modes/batch_race.hpp"
#include "modes/batch_report.hpp"

namespace gridline {

struct Track;

// A raced track as the plots draw it.
struct BatchPlotTrack {
  int number = 0;
  const Track* track = nullptr;  // the content's; outlives the plot call
};

// Lap times of the opponents (grid slots 2 to 8) in the races where the player's car drove
// itself: one column per track, and in it one strip per price class of the car templates
// (free, then the paid cars cut in three by price), every lap a faint dot over a box from the
// lower to the upper quartile with the median marked.
std::string LapTimesSvg(const std::vector<BatchRaceResult>& results,
                        const std::vector<BatchPlotTrack>& tracks,
                        const std::vector<BatchCarInfo>& cars);

// Each track's ground plan (as the track map draws it), small multiples, with a dot at every
// respawn and a faint mark at every wall hit of the races where the player's car drove itself.
std::string RespawnsSvg(const std::vector<BatchRaceResult>& results,
                        const std::vector<BatchPlotTrack>& tracks);

}  // namespace gridline
