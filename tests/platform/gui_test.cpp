// The immediate-mode interface: what OnGUI draws, with which tint, kept until the next pass.
#include <gtest/gtest.h>

#include "platform/gui/gui.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// Draws one texture per frame, the first time under a tint it leaves set.
class Painter : public Behaviour<Painter> {
 public:
  int frames = 0;
  void OnGUI() override {
    Gui& gui = engine().gui();
    if (frames++ == 0) gui.SetColor({1, 0, 0, 0.5f});
    gui.SetSkin("plain");
    gui.DrawTexture({10, 20, 30, 40}, "tile " + std::to_string(frames));
  }
};

TEST(Gui, RecordsDrawsWithTheTintAndStartsEachPassAfresh) {
  EngineFixture f;
  f.engine.CreateObject("Painter").AddComponent<Painter>();
  f.Frame();
  const Gui& gui = f.engine.gui();
  ASSERT_EQ(gui.draws().size(), 1u);
  EXPECT_EQ(gui.draws()[0].texture, "tile 1");
  EXPECT_EQ(gui.draws()[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.x, 10);
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.y, 20);
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.width, 30);
  EXPECT_FLOAT_EQ(gui.draws()[0].rect.height, 40);
  EXPECT_EQ(gui.skin(), "plain");

  f.Frame();
  ASSERT_EQ(gui.draws().size(), 1u) << "last frame's draws are gone";
  EXPECT_EQ(gui.draws()[0].texture, "tile 2");
  EXPECT_EQ(gui.draws()[0].color, Color::White()) << "a tint left set does not carry over";
}

TEST(Gui, NothingDrawnLeavesAnEmptyList) {
  EngineFixture f;
  f.engine.gui().DrawTexture({0, 0, 1, 1}, "stray");
  f.Frame();
  EXPECT_TRUE(f.engine.gui().draws().empty());
}

TEST(InputMouse, ButtonEdgesRollOverAtTheEndOfEachFrame) {
  EngineFixture f;
  Input& input = f.engine.input();
  EXPECT_FALSE(input.GetMouseButtonDown());
  EXPECT_FALSE(input.GetMouseButtonUp());
  input.SetMouse({5, 5}, true);
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_FALSE(input.GetMouseButtonUp());
  f.Frame();
  EXPECT_FALSE(input.GetMouseButtonDown()) << "held, not pressed again";
  EXPECT_TRUE(input.primaryButton());
  input.SetMouse({5, 5}, false);
  EXPECT_TRUE(input.GetMouseButtonUp());
  f.Frame();
  EXPECT_FALSE(input.GetMouseButtonUp());
}

}  // namespace
}  // namespace gridline::testing
