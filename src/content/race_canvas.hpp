#pragma once

#include "platform/gui/ui_text.hpp"

namespace gridline {

class Object;
class Scene;

// Builds the race interface "/Canvas": the results board "Board" (message line "Best",
// countdown "Starter", intro overlay "Intro", rows "Time1".."Time8", "Time1a".."Time8a",
// "Time1b".."Time8b", "Bonus1".."Bonus8"), the captions "Time", "Rank", "Lap", the "Pause"
// button and the wrong-way warning "Wrong", which starts hidden, as does the intro.
Object& BuildRaceCanvas(Scene& scene);

}  // namespace gridline
