// The on-screen control overlay: its scale and insets by screen width, where it draws the
// arrows and pedals, the pedals lit while a finger or the mouse is down, and the mouse standing
// in for a touch.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../platform/scene_fixture.hpp"
#include "../race/race_statics_reset.hpp"
#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"
#include "vehicle/car_control.hpp"
#include "vehicle/input_helper.hpp"

namespace gridline::testing {
namespace {

// The small tolerance absorbs float rounding in products such as 1.8f * 170.
void ExpectRect(const Gui::Rect& actual, float x, float y, float width, float height) {
  EXPECT_NEAR(actual.x, x, 1e-3f);
  EXPECT_NEAR(actual.y, y, 1e-3f);
  EXPECT_NEAR(actual.width, width, 1e-3f);
  EXPECT_NEAR(actual.height, height, 1e-3f);
}

// The engine with one CarControl on a screen of the given size. The members are built before the
// constructor body runs, so reset is in place when the control is created.
struct Overlay : EngineFixture {
  RaceStaticsReset reset;
  CarControl* controls = nullptr;

  Overlay(int width, int height) {
    // Must come before the component is added: the width tests read the scale and insets without
    // running a frame.
    engine.input().SetScreenSize(width, height);
    controls = &engine.CreateObject("Controls").AddComponent<CarControl>();
  }
  const std::vector<Gui::Draw>& draws() { return engine.gui().draws(); }
  // The two pedals' image this frame.
  std::string Pedals() {
    // Relies on the drawing order: the left and right arrows, then the two pedals.
    const auto& d = draws();
    EXPECT_EQ(d.size(), 4u);
    // EXPECT_EQ carries on after a failure, so the count is tested again before indexing.
    // ASSERT_EQ cannot be used in a function that returns a value.
    if (d.size() != 4u) return "";
    EXPECT_EQ(d[2].texture, d[3].texture);
    return d[2].texture;
  }
};

// ---- Set-up by screen width --------------------------------------------------------------------

struct WidthCase {
  int width;
  // The scale step, the right pedal's inset from the right edge and the arrows' drop, the last two
  // before scaling.
  int size, dbr, dfl;
  // googletest finds this by argument lookup and prints the width in place of raw bytes.
  friend void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.width << " px"; }
};

class CarControlWidth : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CarControlWidth, ScaleAndInsets) {
  const WidthCase& c = GetParam();
  Overlay o(c.width, 720);
  EXPECT_EQ(CarControl::size, c.size);
  EXPECT_EQ(o.controls->dbr, c.dbr);
  EXPECT_EQ(o.controls->dfl, c.dfl);
}

// Pairs such as 599 and 600 pin both sides of each step, at 600, 900, 1400 and 1800. Widths 1024,
// 2048 and 3072 have a drop of 25, but of these only 1024 also has the smaller inset of 150; its
// neighbour 1023 has neither.
INSTANTIATE_TEST_SUITE_P(Widths, CarControlWidth,
                         ::testing::Values(WidthCase{320, 1, 170, 0}, WidthCase{599, 1, 170, 0},
                                           WidthCase{600, 2, 170, 0}, WidthCase{899, 2, 170, 0},
                                           WidthCase{900, 3, 170, 0}, WidthCase{1023, 3, 170, 0},
                                           WidthCase{1024, 3, 150, 25}, WidthCase{1280, 3, 170, 0},
                                           WidthCase{1399, 3, 170, 0}, WidthCase{1400, 4, 170, 0},
                                           WidthCase{1799, 4, 170, 0}, WidthCase{1800, 5, 170, 0},
                                           WidthCase{2048, 5, 170, 25}, WidthCase{2600, 5, 170, 0},
                                           WidthCase{3072, 5, 170, 25}),
                         [](const ::testing::TestParamInfo<WidthCase>& i) {
                           // Test names must be unique within the suite, so no width may be listed
                           // twice.
                           return std::to_string(i.param.width);
                         });

// A window resized mid-race: the next frame takes the new width's step and insets.
TEST(CarControl, AResizedScreenGetsItsOwnStep) {
  Overlay o(1280, 720);
  ASSERT_EQ(CarControl::size, 3);
  // 1024 shares step 3 with 1280, so only the insets show that the new width was taken up. Going
  // on to 1920 shows that they also change back.
  o.engine.input().SetScreenSize(1024, 768);
  o.Frame();
  EXPECT_EQ(CarControl::size, 3);
  EXPECT_EQ(o.controls->dbr, 150);
  EXPECT_EQ(o.controls->dfl, 25);
  o.engine.input().SetScreenSize(1920, 1080);
  o.Frame();
  EXPECT_EQ(CarControl::size, 5);
  EXPECT_EQ(o.controls->dbr, 170);
  EXPECT_EQ(o.controls->dfl, 0);
}

TEST(CarControl, RaisedPedalsKeepTheArrowsUp) {
  // At this width the arrows normally drop by 25. The drop is still there at bdy 49 and gone at
  // 50, which fixes the limit.
  for (const auto& [bdy, dfl] : {std::pair{0, 25}, std::pair{49, 25}, std::pair{50, 0}}) {
    EngineFixture f;
    RaceStaticsReset reset;
    f.engine.input().SetScreenSize(1024, 768);
    Object& o = f.engine.CreateObject("Controls");
    // Adding the component to an active object would wake it before bdy could be set.
    o.SetActive(false);
    CarControl& controls = o.AddComponent<CarControl>();
    controls.bdy = bdy;
    o.SetActive(true);  // wakes now, with the pedals raised
    EXPECT_EQ(controls.dfl, dfl) << "bdy " << bdy;
  }
}

TEST(CarControl, ListsItsImagesAtCreation) {
  Overlay o(1280, 720);
  // Compares the whole list, so the order counts as well as the names. Apart from the last, each
  // image is followed by its "D" twin, which for the pedal is the lit one.
  EXPECT_EQ(o.controls->images,
            (std::vector<std::string>{"arrow_left", "arrow_left D", "arrow_right", "arrow_right D",
                                      "pedal", "pedal D", "Exit", "Exit D", "next", "next D",
                                      "button_130"}));
  EXPECT_EQ(o.controls->guiSkin, "mySkin");
  EXPECT_FLOAT_EQ(o.controls->drh, 0.7f);
  EXPECT_EQ(o.controls->bdy, 0);
}

// ---- Drawing -----------------------------------------------------------------------------------

TEST(CarControl, DrawsTheArrowsAtTheSidesAndThePedalsInTheCorners) {
  // 1280 × 720: scale step 3, so k = 1.8; arrows 108 px, pedals 126 px, pedal inset 170.
  Overlay o(1280, 720);
  o.Frame();
  EXPECT_EQ(o.engine.gui().skin(), "mySkin");
  const auto& d = o.draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].texture, "arrow_left");
  // The arrow is centred on 0.7 of the height: 504 less half of 108 puts its top at 450. The 18 is
  // a margin of 10 times 1.8.
  ExpectRect(d[0].rect, 18, 0.7f * 720 - 54, 108, 108);
  EXPECT_EQ(d[1].texture, "arrow_right");
  // Here 126 is the arrow's 108 plus the same margin of 18, not the pedal size.
  ExpectRect(d[1].rect, 1280 - 126, 0.7f * 720 - 54, 108, 108);
  EXPECT_EQ(d[2].texture, "pedal");
  ExpectRect(d[2].rect, 1.8f * 100, 720 - 126, 126, 126);
  EXPECT_EQ(d[3].texture, "pedal");
  // The inset is measured to the pedal's left side: 1280 - 306 = 974, so it ends at 1100, short of
  // the screen's edge.
  ExpectRect(d[3].rect, 1280 - 1.8f * 170, 720 - 126, 126, 126);
  for (const Gui::Draw& draw : d)
    EXPECT_EQ(draw.color, Color::White()) << draw.texture;
}

TEST(CarControl, OnA1024ScreenTheArrowsDropAndThePedalsMoveIn) {
  Overlay o(1024, 768);
  o.controls->bdy = 10;  // raised after creation: the arrows keep their drop
  o.Frame();
  const auto& d = o.draws();
  ASSERT_EQ(d.size(), 4u);
  // 537.6 - 54 + 45 = 528.6, with the drop of 25 scaled like the other lengths.
  const float arrowY = 0.7f * 768 - 54 + 1.8f * 25;
  ExpectRect(d[0].rect, 18, arrowY, 108, 108);
  ExpectRect(d[1].rect, 1024 - 126, arrowY, 108, 108);
  // The left inset shrinks by 20 as the right one does, from 100 to 80. The raise of 10 is in
  // plain pixels, not scaled: 768 - 126 - 10 = 632.
  ExpectRect(d[2].rect, 1.8f * 80, 768 - 126 - 10, 126, 126);
  ExpectRect(d[3].rect, 1024 - 1.8f * 150, 768 - 126 - 10, 126, 126);
}

TEST(CarControl, PedalsLightWhileAFingerIsDown) {
  Overlay o(1280, 720);
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal");
  EXPECT_EQ(CarControl::brake, 0);

  // The middle of the screen lies outside both arrows and both pedals, so a finger lights the
  // pedals wherever it is.
  o.engine.input().SetTouches({Touch{4, Vec2(640, 360), TouchPhase::Began}});
  o.Frame();
  EXPECT_EQ(CarControl::brake, 1);
  EXPECT_EQ(o.Pedals(), "pedal D");

  o.engine.input().SetTouches({Touch{4, Vec2(640, 360), TouchPhase::Stationary}});
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal D");

  // Ended and canceled touches are still in the list for this frame but no longer count as fingers
  // down, so a list that is not empty is not enough to light the pedals.
  o.engine.input().SetTouches(
      {Touch{4, Vec2(640, 360), TouchPhase::Ended}, Touch{5, Vec2(10, 10), TouchPhase::Canceled}});
  o.Frame();
  EXPECT_EQ(CarControl::brake, 0);
  EXPECT_EQ(o.Pedals(), "pedal");

  o.engine.input().SetTouches({});
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal");
}

TEST(CarControl, PedalsLightWhileTheMouseIsDown) {
  Overlay o(1280, 720);
  Input& input = o.engine.input();
  input.SetMouse(Vec2(100, 100), true);
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal D");
  // No new mouse state is set, so the button stays down into a second frame.
  o.Frame();  // held
  EXPECT_EQ(o.Pedals(), "pedal D");
  input.SetMouse(Vec2(100, 100), false);
  o.Frame();  // released: the mouse's touch ends
  EXPECT_EQ(o.Pedals(), "pedal");
  EXPECT_EQ(CarControl::brake, 0);
}

TEST(CarControl, ReleasingTheMouseHidesFingersForThatFrame) {
  // The mouse's ended touch is the whole list that frame; the screen's fingers count again
  // from the next.
  Overlay o(1280, 720);
  Input& input = o.engine.input();
  input.SetMouse(Vec2(100, 100), true);
  o.Frame();
  input.SetMouse(Vec2(100, 100), false);
  // A moving finger would light the pedals by itself; it is set in the same frame as the release
  // to show which of the two wins.
  input.SetTouches({Touch{1, Vec2(640, 360), TouchPhase::Moved}});
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal");
  // Nothing is set in between. The button has now been up since the frame before, so the mouse
  // gives no touch and the finger still in the list is seen.
  o.Frame();
  EXPECT_EQ(o.Pedals(), "pedal D");
}

// ---- InputHelper -------------------------------------------------------------------------------

struct MouseCase {
  const char* name;
  // The button in the previous frame and in this one; the pair decides the phase.
  bool before, now;
  std::optional<TouchPhase> phase;  // none: no touch
  friend void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }
};

class InputHelperPhases : public ::testing::TestWithParam<MouseCase> {};

TEST_P(InputHelperPhases, OneTouchAtThePointer) {
  const MouseCase& c = GetParam();
  Input input;
  input.SetMouse(Vec2(3, 4), c.before);
  // Turns the first mouse state into the previous frame's, so the next SetMouse is compared with
  // it.
  input.EndFrame();
  // A different position from the first, so a touch reported at the old pointer would fail.
  input.SetMouse(Vec2(120, 80), c.now);
  const std::vector<Touch> touches = InputHelper::GetTouches(input);
  if (!c.phase) {
    EXPECT_TRUE(touches.empty());
    return;
  }
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[0].position, Vec2(120, 80));
  EXPECT_EQ(touches[0].phase, *c.phase);
}

INSTANTIATE_TEST_SUITE_P(Mouse, InputHelperPhases,
                         ::testing::Values(MouseCase{"up", false, false, std::nullopt},
                                           MouseCase{"went_down", false, true, TouchPhase::Began},
                                           MouseCase{"held", true, true, TouchPhase::Moved},
                                           MouseCase{"released", true, false, TouchPhase::Ended}),
                         [](const ::testing::TestParamInfo<MouseCase>& i) {
                           // Becomes part of the test's name, which allows no spaces; hence the
                           // underscore in went_down.
                           return std::string(i.param.name);
                         });

TEST(InputHelper, PhasesFollowTheButtonFrameByFrame) {
  EngineFixture f;
  Input& input = f.engine.input();
  // Reduces the touch list to its first phase, or to nothing when there is no touch.
  const auto phaseNow = [&]() -> std::optional<TouchPhase> {
    const std::vector<Touch> t = InputHelper::GetTouches(input);
    if (t.empty()) return std::nullopt;
    return t[0].phase;
  };
  // Each pair is the button's state in a frame and the phase it must give. The last two press and
  // release in successive frames, so Ended follows Began with no Moved between.
  const std::vector<std::pair<bool, std::optional<TouchPhase>>> script = {
      {false, std::nullopt},     {true, TouchPhase::Began},  {true, TouchPhase::Moved},
      {true, TouchPhase::Moved}, {false, TouchPhase::Ended}, {false, std::nullopt},
      {true, TouchPhase::Began}, {false, TouchPhase::Ended}};
  for (std::size_t i = 0; i < script.size(); ++i) {
    input.SetMouse(Vec2(50, 60), script[i].first);
    EXPECT_EQ(phaseNow(), script[i].second) << "frame " << i;
    // An empty optional equals no phase, so in frames without a touch both button edges must be
    // false.
    EXPECT_EQ(input.GetMouseButtonDown(), script[i].second == TouchPhase::Began) << i;
    EXPECT_EQ(input.GetMouseButtonUp(), script[i].second == TouchPhase::Ended) << i;
    // Ends the frame after the checks; the edges compare with the frame before, so running it
    // earlier would turn Began into Moved.
    f.Frame();
  }
}

}  // namespace
}  // namespace gridline::testing
