#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "modes/window_game.hpp"

namespace gridline {

class Log;

struct PlayArgs {
  WindowGameOptions game;
  std::string lang;  // empty: the device's
  int width = 1280, height = 720;
  std::string screenshot;  // a PNG of the last frame
  int frames = 0;          // frames on the virtual clock, 0: until the window is closed
  // The game's random seed; else 1 with `frames`, so their pictures repeat, else the clock.
  std::optional<std::uint64_t> seed;
  std::string shadows;      // "on" or "off" overrides the profile's shadow switch
  std::string statsFile;    // frame times and where the player's car went, as JSON
  std::string inputScript;  // keys and clicks by frame (modes/input_script.hpp)
};

// True when this build has the window (SDL2, OpenGL, Dear ImGui were found at build time).
bool WindowBuilt();

// Runs the game in a window until it is closed, or for `frames` frames.
int RunPlay(const PlayArgs& args, const std::string& language, const std::string& profilePath,
            const std::string& contentDir, Log& log);

}  // namespace gridline
