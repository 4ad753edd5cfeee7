// The window's scripted keys and clicks.
#include "modes/input_script.hpp"

#include <gtest/gtest.h>

namespace gridline {
namespace {

// One script line can give more than one step: the click at frame 10 becomes a press at 10 and a
// release at 11, so seven commands yield eight steps. The comment line, the blank line and the
// trailing # note yield none.
TEST(InputScript, ReadsKeysClicksAndQuit) {
  const Result<std::vector<InputStep>> steps = ParseInputScript(
      "# buy and go\n10 click 900 360\n12 key down left  # steer\n40 key up a\n41 press 1 2\n"
      "41 release 3.5 4\n\n50 type Zoë Ann  \n90 quit\n",
      "demo.txt");
  ASSERT_TRUE(steps) << steps.error();
  using K = InputStep::Kind;
  const struct {
    long long frame;
    K kind;
  } want[] = {{10, K::Press}, {11, K::Release}, {12, K::KeyDown}, {40, K::KeyUp},
              {41, K::Press}, {41, K::Release}, {50, K::Type},    {90, K::Quit}};
  // This stops the test on a wrong count, since the loop and the fixed indices below would
  // otherwise read past a shorter result.
  ASSERT_EQ(steps->size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ((*steps)[i].frame, want[i].frame) << i;
    EXPECT_EQ((*steps)[i].kind, want[i].kind) << i;
  }
  EXPECT_EQ((*steps)[2].key, Key::Left);
  EXPECT_EQ((*steps)[3].key, Key::A);
  EXPECT_FLOAT_EQ((*steps)[5].x, 3.5f);
  EXPECT_FLOAT_EQ((*steps)[1].y, 360) << "a click lets go where it pressed";
  EXPECT_EQ((*steps)[6].text, "Zoë Ann") << "the rest of the line, its end trimmed";
}

// Messages are matched as substrings, so only the cases that spell out demo.txt:1 or demo.txt:2
// pin the reported line. A missing coordinate gets the "expected" message, while nan or -1 gets
// the one about pixel coordinates.
TEST(InputScript, MistakesNameTheLine) {
  const struct {
    const char* text;
    const char* says;
  } cases[] = {
      {"x key down left", "demo.txt:1: \"x\" is not a frame number"},
      {"-3 quit", "is not a frame number"},
      {"5 quit\n4 quit", "demo.txt:2: frames must not go back"},
      {"5 key down f13", "unknown key"},
      {"5 key sideways left", "expected"},
      {"5 click 10", "expected"},
      {"5 click 10 nan", "two pixel coordinates"},
      {"5 click -1 3", "two pixel coordinates"},
      {"5 wave", "expected"},
  };
  for (const auto& c : cases) {
    const Result<std::vector<InputStep>> steps = ParseInputScript(c.text, "demo.txt");
    ASSERT_FALSE(steps) << c.text;
    EXPECT_NE(steps.error().find(c.says), std::string::npos) << steps.error();
  }
}

}  // namespace
}  // namespace gridline
