#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "content/content_files.hpp"
#include "content/game_scenes.hpp"

namespace gridline::testing {

inline std::shared_ptr<const GameContent> LoadShipped(bool withSounds) {
  ContentResult<GameContent> loaded = LoadGameContent(DefaultContentDir(), withSounds);
  EXPECT_TRUE(loaded) << loaded.error;
  return loaded ? std::make_shared<const GameContent>(std::move(*loaded)) : nullptr;
}

// The shipped content, loaded once for all tests of the run; fails the test if it does not load.
// Without the sound bank: most tests never play a sound, and every test process would pay for
// making it.
inline std::shared_ptr<const GameContent> ShippedContent() {
  static const std::shared_ptr<const GameContent> content = LoadShipped(false);
  return content;
}

// The same with the sound bank, for the tests that listen.
inline std::shared_ptr<const GameContent> ShippedContentWithSounds() {
  static const std::shared_ptr<const GameContent> content = LoadShipped(true);
  return content;
}

}  // namespace gridline::testing
