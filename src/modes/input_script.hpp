#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.hpp"
#include "platform/input/input.hpp"

namespace gridline {

// What a player does at the keyboard and mouse, frame by frame, for tests and demos of the
// window: one step a line, "FRAME key down|up NAME", "FRAME press X Y" (the left button held
// down at a point, pixels from the window's top-left), "FRAME release X Y" or "FRAME click X Y"
// (both), "FRAME type TEXT" (typed letters, the rest of the line) or "FRAME quit"; '#' starts a
// comment. Frames count from 0 and never go back.
struct InputStep {
  enum class Kind { KeyDown, KeyUp, Press, Release, Type, Quit };
  long long frame = 0;
  Kind kind = Kind::Quit;
  Key key = Key::Space;
  float x = 0, y = 0;
  std::string text;
};

// Names: left right up down space escape return backspace lctrl rctrl, and a to z.
Result<std::vector<InputStep>> ParseInputScript(const std::string& text, const std::string& name);
Result<std::vector<InputStep>> LoadInputScript(const std::filesystem::path& path);

}  // namespace gridline
