// The immediate-mode interface: what OnGUI draws, with which tint, kept until the next pass.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/gui.hpp"
#include "platform/gui/ui_button.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/gui/ui_text_field.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// Draws one texture per frame, the first time under a tint it leaves set.
class Painter : public Behaviour<Painter> {
 public:
  // Counts the passes. It goes up before the name is built, so the first pass draws "tile 1".
  int frames = 0;
  void OnGUI() override {
    Gui& gui = engine().gui();
    // Set in the first pass only and never put back, so the second pass shows whether a tint leaks
    // from one frame into the next.
    if (frames++ == 0) gui.SetColor({1, 0, 0, 0.5f});
    gui.SetSkin("plain");
    gui.DrawTexture({10, 20, 30, 40}, "tile " + std::to_string(frames));
  }
};

TEST(Gui, RecordsDrawsWithTheTintAndStartsEachPassAfresh) {
  EngineFixture f;
  f.engine.CreateObject("Painter").AddComponent<Painter>();
  f.Frame();
  // The reference stays good across frames, and draws() is asked again after each one to see the
  // latest pass.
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
  // Drawn before the frame, outside any OnGUI. The frame's own pass starts with an empty list and
  // nothing draws in it, so the stray texture is gone.
  f.engine.gui().DrawTexture({0, 0, 1, 1}, "stray");
  f.Frame();
  EXPECT_TRUE(f.engine.gui().draws().empty());
}

// One button at x 300..400, y 20..120 (from the top) and two laid out by the interface, pressed
// or not each frame.
class Buttons : public Behaviour<Buttons> {
 public:
  // Each pass overwrites all three, so a true lasts only until the next frame.
  bool fixed = false, first = false, second = false;
  void OnGUI() override {
    Gui& gui = engine().gui();
    fixed = gui.Button({300, 20, 100, 100}, "", "Exit");
    first = gui.LayoutButton("One");
    second = gui.LayoutButton("Two");
  }
};

// Clicks land where the pointer is let go (or a finger lifted); the input's y runs up from the
// bottom of the 800 x 600 screen, the interface's down from the top.
TEST(Gui, AButtonIsPressedByAClickLetGoInsideIt) {
  // Laid-out buttons go down the left side in call order, a gap before each, so the second one
  // starts at k + h + k from the top.
  const float k = Gui::kLayoutGap, h = Gui::kLayoutHeight;
  const struct {
    const char* name;
    // The left and top edges belong to a button and the right edge does not: x = 300 presses the
    // fixed one and x = 400 misses it.
    Vec2 at;  // interface pixels
    bool finger;
    bool fixed, first, second;
  } cases[] = {
      {"inside the fixed button", {350, 70}, false, true, false, false},
      {"its top-left corner", {300, 20}, false, true, false, false},
      {"just past its right edge", {400, 70}, false, false, false, false},
      {"below it", {350, 121}, false, false, false, false},
      {"the first laid-out button", {k + 1, k + 1}, false, false, true, false},
      {"the second, by a finger", {k + 1, k + h + k + 1}, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineFixture f;
    Input& input = f.engine.input();
    input.SetScreenSize(800, 600);
    Buttons& b = f.engine.CreateObject("Buttons").AddComponent<Buttons>();
    // Turns the interface's y into the input's: 70 from the top becomes 530 from the bottom.
    const Vec2 screen{c.at.x, 600 - c.at.y};
    if (c.finger) {
      input.SetTouches({Touch{0, screen, TouchPhase::Began}});
      f.Frame();
      EXPECT_FALSE(b.fixed || b.first || b.second) << "a finger down is not yet a press";
      input.SetTouches({Touch{0, screen, TouchPhase::Ended}});
    } else {
      // The press needs a frame of its own before the release, so that the test can see that
      // holding alone does nothing.
      input.SetMouse(screen, true);
      f.Frame();
      EXPECT_FALSE(b.fixed || b.first || b.second) << "a button held is not yet a press";
      input.SetMouse(screen, false);
    }
    f.Frame();
    EXPECT_EQ(b.fixed, c.fixed);
    EXPECT_EQ(b.first, c.first);
    EXPECT_EQ(b.second, c.second);
    // Takes the lifted finger out of the list, so the last frame has neither a touch nor a release
    // in it.
    input.SetTouches({});
    f.Frame();
    EXPECT_FALSE(b.fixed || b.first || b.second) << "pressed for one frame only";
    // Controls are recorded in call order whether pressed or not, so index 0 is the fixed button
    // and index 2 is "Two".
    ASSERT_EQ(f.engine.gui().controls().size(), 3u);
    EXPECT_EQ(f.engine.gui().controls()[0].image, "Exit");
    EXPECT_EQ(f.engine.gui().controls()[2].text, "Two");
  }
}

// Lets clicks through while `open` is false.
class Shutter : public Behaviour<Shutter>, public RaycastFilter {
 public:
  bool open = true;
  // The point is ignored, so a closed shutter lets clicks through over the whole button.
  bool IsRaycastLocationValid(Vec2) const override { return open; }
};

// Two overlapping canvas buttons on a 1600 x 720 screen: the canvas (1280 x 720) sits centred,
// 160 px in from each side.
TEST(CanvasButtons, AClickPressesTheTopmostButtonUnderItInCanvasPixels) {
  EngineFixture f;
  Input& input = f.engine.input();
  input.SetScreenSize(1600, 720);
  std::vector<std::string> pressed;
  // Builds a button whose area is the rectangle of the UIText on the same object. The callback
  // captures name by value because the parameter is gone once this helper returns; pressed is a
  // local of the test and outlives the clicks.
  const auto button = [&](const char* name, UIText::Rect rect) -> Object& {
    Object& o = f.engine.CreateObject(name);
    o.AddComponent<UIText>(name).SetRect(rect);
    o.AddComponent<UIButton>([&pressed, name] { pressed.push_back(name); });
    return o;
  };
  Object& under = button("under", {100, 100, 200, 100});
  // Lies wholly inside the first button (x 150..200 within 100..300, y 120..170 within 100..200)
  // and wins where they overlap because it was made later.
  Object& over = button("over", {150, 120, 50, 50});
  Shutter& shutter = over.AddComponent<Shutter>();
  // Presses and lets go in two frames, as a click counts on release. Canvas (160, 130) is screen
  // (320, 590): 160 px for the side bar, then y counted from the bottom.
  const auto click = [&](float canvasX, float canvasY) {
    const Vec2 screen{160 + canvasX, 720 - canvasY};
    input.SetMouse(screen, true);
    f.Frame();
    input.SetMouse(screen, false);
    f.Frame();
  };
  const struct {
    const char* name;
    // All cases share one engine, so a change made here lasts into the cases after it and their
    // order matters. The shutter closed in the fourth case, for example, is still closed in the
    // fifth.
    std::function<void()> before;
    float x, y;
    std::vector<std::string> pressed;
  } cases[] = {
      {"on both: the later one", [] {}, 160, 130, {"over"}},
      {"on the lower one alone", [] {}, 110, 110, {"under"}},
      {"beside both", [] {}, 90, 110, {}},
      {"the upper one's filter says no", [&] { shutter.open = false; }, 160, 130, {"under"}},
      {"the lower one disabled",
       [&] { under.GetComponent<UIButton>()->SetEnabled(false); },
       110,
       110,
       {}},
      {"the upper one hidden",
       [&] {
         // Undoes the two cases before, so that hiding the upper button is the only thing left
         // that can send the click to the lower one.
         shutter.open = true;
         under.GetComponent<UIButton>()->SetEnabled(true);
         over.SetActive(false);
       },
       160,
       130,
       {"under"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    pressed.clear();
    click(c.x, c.y);
    EXPECT_EQ(pressed, c.pressed);
  }
}

TEST(CanvasButtons, TheCanvasFitsTheScreenKeepingItsShape) {
  // The scale is the smaller of w / 1280 and h / 720, and the space left over is halved to centre
  // the canvas. For 640 x 720 the scale is 0.5, the canvas is 360 high and y is (720 - 360) / 2 =
  // 180.
  const struct {
    float w, h, scale, x, y;
  } cases[] = {{1280, 720, 1, 0, 0},
               {2560, 1440, 2, 0, 0},
               {1600, 720, 1, 160, 0},
               {1280, 1024, 1, 0, 152},
               {640, 720, 0.5f, 0, 180}};
  for (const auto& c : cases) {
    const CanvasFit fit(c.w, c.h);
    EXPECT_FLOAT_EQ(fit.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.x, c.x) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(fit.y, c.y) << c.w << "x" << c.h;
    // ToCanvas must undo ToScreen; the tolerance leaves room for float rounding.
    const Vec2 back = fit.ToCanvas(fit.ToScreen({300, 200}));
    EXPECT_NEAR(back.x, 300, 1e-3f);
    EXPECT_NEAR(back.y, 200, 1e-3f);
  }
}

TEST(TextField, TypingAddsWholeLettersUpToTheLimitAndBackspaceTakesOne) {
  const struct {
    const char* before;
    const char* typed;
    bool backspace;
    // Limits the whole text, with what was there before: "abc" with a limit of 5 takes only two
    // letters of "defg".
    std::size_t max;
    const char* after;
  } cases[] = {
      {"Ada", "m", false, 20, "Adam"},
      {"", "Zoë Ångström", false, 20, "Zoë Ångström"},
      {"abc", "defg", false, 5, "abcde"},
      {"ab", "ééé", false, 4, "abéé"},  // letters, not bytes
      {"Zoë", "", true, 20, "Zo"},      // the whole ë
      {"", "", true, 20, ""},
      {"a", "b\tc\x7f", false, 20, "abc"},  // control characters dropped
      {"ab", "c", true, 20, "ac"},          // Backspace first, then the typing
  };
  for (const auto& c : cases) {
    // A new Input for each case, so typed text does not pile up from one to the next. EditedText
    // needs no engine or scene.
    Input input;
    input.AddTypedText(c.typed);
    input.SetKey(Key::Backspace, c.backspace);
    EXPECT_EQ(EditedText(c.before, input, c.max), c.after) << c.before << " + " << c.typed;
  }
}

TEST(TextField, AClickGivesItTheKeyboardUntilReturnOrAClickElsewhere) {
  EngineFixture f;
  Input& input = f.engine.input();
  Object& o = f.engine.CreateObject("Name");
  UIText& text = o.AddComponent<UIText>("Pl");
  text.SetRect({100, 100, 200, 40});
  const UITextField& field = o.AddComponent<UITextField>();
  // The flip takes the screen to be 720 high. This test sets no size, so it relies on the one an
  // Input starts with.
  const auto click = [&](Vec2 at) {
    input.SetMouse({at.x, 720 - at.y}, true);
    f.Frame();
    input.SetMouse({at.x, 720 - at.y}, false);
    f.Frame();
  };
  const auto type = [&](const char* letters) {
    input.AddTypedText(letters);
    f.Frame();
  };
  type("x");
  EXPECT_EQ(text.text(), "Pl") << "not focused yet";
  click({150, 120});
  EXPECT_TRUE(field.focused);
  type("ay");
  // The "x" typed before the click is lost rather than kept for later, or the text would now be
  // "Plxay".
  EXPECT_EQ(text.text(), "Play");
  input.SetKey(Key::Return, true);
  f.Frame();
  input.SetKey(Key::Return, false);
  EXPECT_FALSE(field.focused);
  type("er");
  EXPECT_EQ(text.text(), "Play");
  // Takes the focus again first, so that the click elsewhere has something to take away.
  click({150, 120});
  click({600, 600});
  EXPECT_FALSE(field.focused) << "a click elsewhere lets go";
}

TEST(InputMouse, ButtonEdgesRollOverAtTheEndOfEachFrame) {
  EngineFixture f;
  Input& input = f.engine.input();
  EXPECT_FALSE(input.GetMouseButtonDown());
  EXPECT_FALSE(input.GetMouseButtonUp());
  input.SetMouse({5, 5}, true);
  // The edge can be read as soon as SetMouse is called, with no frame in between; the end of the
  // frame clears it.
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_FALSE(input.GetMouseButtonUp());
  f.Frame();
  EXPECT_FALSE(input.GetMouseButtonDown()) << "held, not pressed again";
  // Only the edge is cleared; the held state stays until SetMouse changes it.
  EXPECT_TRUE(input.primaryButton());
  input.SetMouse({5, 5}, false);
  EXPECT_TRUE(input.GetMouseButtonUp());
  f.Frame();
  EXPECT_FALSE(input.GetMouseButtonUp());
}

}  // namespace
}  // namespace gridline::testing
