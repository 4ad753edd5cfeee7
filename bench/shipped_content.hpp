#pragma once

#include <cstdio>
#include <memory>

#include "content/content_files.hpp"
#include "content/game_scenes.hpp"

namespace gridline::bench {

// The game's own content folder, loaded; nullptr after printing why it would not load.
inline std::shared_ptr<const GameContent> LoadShippedContent(const char* bench) {
  Result<GameContent> loaded = LoadGameContent(DefaultContentDir());
  if (!loaded) {
    std::fprintf(stderr, "%s: %s\n", bench, loaded.error().c_str());
    return nullptr;
  }
  return std::make_shared<const GameContent>(std::move(*loaded));
}

}  // namespace gridline::bench
