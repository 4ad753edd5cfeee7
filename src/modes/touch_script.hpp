#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.hpp"
#include "platform/input/input.hpp"

namespace gridline {

// A player's touches for a headless race, as a small text file: one line per change, the race
// time in seconds from the track's load and the zones held from then on until the next line.
//
//     # comment
//     0     none
//     12.5  left
//     14    left brake
//     20    none
//
// Zones: "left", "right", "brake", "none"; a zone is touched in its middle. A line
// "SECONDS press BUTTON" presses one of the in-race menu's buttons ("pause", "sound", "music",
// "shadow") at that time instead.
struct TouchScript {
  struct Step {
    float from = 0;  // s
    bool left = false, right = false, brake = false;
  };
  enum class Button { Pause, Sound, Music, Shadow };
  struct Press {
    float at = 0;  // s
    Button button = Button::Pause;
  };
  std::vector<Step> steps;     // by time
  std::vector<Press> presses;  // by time

  // The touches held at race time `t` on a screen of `width` x `height` px.
  std::vector<Touch> TouchesAt(float t, float width, float height) const;
};

// A bad script fails with "FILE:LINE: what is wrong".
Result<TouchScript> ParseTouchScript(const std::string& text, const std::string& name);
Result<TouchScript> LoadTouchScript(const std::filesystem::path& path);

}  // namespace gridline
