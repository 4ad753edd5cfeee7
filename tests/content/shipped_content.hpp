#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "content/content_files.hpp"
#include "content/game_scenes.hpp"

namespace gridline::testing {

// The shipped content, loaded once for all tests of the run; fails the test if it does not load.
// Its sound clips make their samples only when a test listens.
inline std::shared_ptr<const GameContent> ShippedContent() {
  static const std::shared_ptr<const GameContent> content = [] {
    Result<GameContent> loaded = LoadGameContent(DefaultContentDir());
    EXPECT_TRUE(loaded) << loaded.error();
    return loaded ? std::make_shared<const GameContent>(std::move(*loaded)) : nullptr;
  }();
  return content;
}

}  // namespace gridline::testing
