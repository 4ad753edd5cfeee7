// The race screen's map: the track's line and a dot per car inside its corner.
#include "race/minimap.hpp"

#include <gtest/gtest.h>

#include "race_fixture.hpp"

namespace gridline::testing {
namespace {

TEST(Minimap, DrawsTheLapAndEveryCarWithThePlayersDotOnTop) {
  RaceFixture f;
  f.engine.SetRendering(true);
  f.engine.input().SetScreenSize(1280, 720);
  f.engine.RunFrames(2);
  const Gui& gui = f.engine.gui();
  std::vector<const Gui::Shape*> lines, dots;
  for (const Gui::Shape& s : gui.shapes()) (s.points.size() == 1 ? dots : lines).push_back(&s);
  ASSERT_EQ(lines.size(), 2u) << "an edge and the line over it";
  EXPECT_GT(lines[0]->points.size(), 20u);
  ASSERT_EQ(dots.size(), 8u) << "one dot per car";
  EXPECT_GT(dots.back()->size, dots.front()->size) << "the player's dot is the largest, last";
  // The whole map stays in its square: 0.26 of the height from 0.17 of it, at the left.
  for (const Gui::Shape* s : lines) {
    for (const Vec2& p : s->points) {
      EXPECT_GE(p.x, 0.02f * 720 - 1);
      EXPECT_LE(p.x, 0.02f * 720 + 0.26f * 720 + 1);
      EXPECT_GE(p.y, 0.17f * 720 - 1);
      EXPECT_LE(p.y, 0.17f * 720 + 0.26f * 720 + 1);
    }
  }
}

}  // namespace
}  // namespace gridline::testing
