#pragma once

#include <memory>
#include <string>

#include "content/game_scenes.hpp"

namespace gridline {

class Log;

// The content folder a command races with, read once and shared; nullptr after logging why
// (the command then exits 2: the file and field are named).
std::shared_ptr<const GameContent> LoadCommandContent(const std::string& contentDir, Log& log);

}  // namespace gridline
