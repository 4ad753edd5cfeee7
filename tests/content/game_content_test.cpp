// Loading the game's content as a whole: the ten tracks load side by side, and what a broken
// content folder reports is the first problem in track order, whichever track finished first.
#include "content/game_scenes.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_files.hpp"
#include "support/temp_dir.hpp"

namespace gridline::testing {
namespace {

TEST(GameContent, LoadsEveryTrackInOrder) {
  Result<GameContent> content = LoadGameContent(DefaultContentDir());
  ASSERT_TRUE(content) << content.error();
  ASSERT_EQ(content->tracks.size(), static_cast<std::size_t>(kTrackCount));
  for (int n = 0; n < kTrackCount; ++n)
    EXPECT_EQ(content->tracks[static_cast<std::size_t>(n)]->track.spec.number, n);
}

TEST(GameContent, ReportsTheFirstBrokenTrackInOrder) {
  struct Case {
    const char* what;
    std::vector<int> broken, missing;
    std::string named;  // the file the error must name
  };
  const Case cases[] = {
      {"two broken", {7, 3}, {}, "track3.json"},
      {"a missing one before a broken one", {8}, {5}, "track5.json"},
      {"a broken one before a missing one", {1}, {9}, "track1.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("gridline-content");
    std::filesystem::copy(DefaultContentDir(), dir.path(),
                          std::filesystem::copy_options::recursive);
    for (int n : c.broken)
      std::ofstream(TrackPath(dir.path(), n), std::ios::trunc) << "{ not json";
    for (int n : c.missing)
      std::filesystem::remove(TrackPath(dir.path(), n));
    Result<GameContent> content = LoadGameContent(dir.path());
    ASSERT_FALSE(content);
    EXPECT_NE(content.error().find(c.named), std::string::npos) << content.error();
  }
}

}  // namespace
}  // namespace gridline::testing
