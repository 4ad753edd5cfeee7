// Touch scripts from outside: what their errors quote, and what a long one costs a race.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "modes/touch_script.hpp"

namespace gridline {
namespace {

TEST(TouchScriptInput, ErrorsQuoteTheScriptsWordsEscapedAndShort) {
  struct Case {
    std::string text, error;
  };
  const Case cases[] = {
      {"0 \x1b[2J\n", "s.txt:1: unknown zone \"\\x1b[2J\" (left, right, brake or none)"},
      {"soon\x07 left\n", "s.txt:1: \"soon\\x07\" is not a time in seconds (0 or more)"},
      {std::string(1 << 20, 'x') + " left\n",
       "s.txt:1: \"" + std::string(40, 'x') +
           "\"\u2026 (1048576 bytes) is not a time in seconds (0 or more)"},
  };
  for (const Case& c : cases) {
    const Result<TouchScript> r = ParseTouchScript(c.text, "s.txt");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.error);
  }
}

// A race asks for the held zones every frame; a script of many lines must not make every frame
// walk all of them.
TEST(TouchScriptInput, ALongScriptCostsLittlePerFrame) {
  std::string text;
  constexpr int kLines = 400000;
  for (int i = 0; i < kLines; ++i)
    text += i % 2 ? "0 left\n" : "0 right\n";
  text += "1000 brake\n";
  const Result<TouchScript> r = ParseTouchScript(text, "long.txt");
  ASSERT_TRUE(r) << r.error();

  const auto start = std::chrono::steady_clock::now();
  int braking = 0;
  constexpr int kFrames = 60000;  // 20 minutes of race at 50 frames a second
  for (int frame = 0; frame < kFrames; ++frame) {
    const auto touches = r->TouchesAt(static_cast<float>(frame) * 0.02f, 1000, 500);
    ASSERT_EQ(touches.size(), 1u);
    braking += touches[0].fingerId == 2;
  }
  EXPECT_EQ(braking, kFrames - 50000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
}  // namespace gridline
