// The desktop keys add to the fingers' controls.
#include "vehicle/keyboard_controls.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace gridline {
namespace {

TEST(KeyboardControls, ArrowsAndLettersSteerDownAndSpaceBrake) {
  const struct {
    std::vector<Key> held;
    int left, right, brake;
  } cases[] = {
      {{}, 0, 0, 0},           {{Key::Left}, 1, 0, 0},
      {{Key::A}, 1, 0, 0},     {{Key::Right}, 0, 1, 0},
      {{Key::D}, 0, 1, 0},     {{Key::Down}, 0, 0, 1},
      {{Key::Space}, 0, 0, 1}, {{Key::Left, Key::Right, Key::Space}, 1, 1, 1},
      {{Key::S}, 0, 0, 0},   // the sound switch, not a brake
      {{Key::Up}, 0, 0, 0},  // the car accelerates by itself
  };
  for (const auto& c : cases) {
    Input input;
    for (Key k : c.held)
      input.SetKey(k, true);
    const TouchControls out = WithKeyboard({}, input, 1280, 720);
    EXPECT_EQ(out.left, c.left);
    EXPECT_EQ(out.right, c.right);
    EXPECT_EQ(out.brake, c.brake);
  }
}

// A finger already on a control keeps its image where it is; a key alone puts it in its zone.
TEST(KeyboardControls, AKeyShowsItsImageInItsZoneUnlessAFingerHoldsIt) {
  Input input;
  input.SetKey(Key::Left, true);
  input.SetKey(Key::Space, true);
  const TouchControls alone = WithKeyboard({}, input, 1000, 500);
  EXPECT_FLOAT_EQ(alone.leftx, 150);
  EXPECT_FLOAT_EQ(alone.lefty, 300);
  EXPECT_FLOAT_EQ(alone.brakey, 465);
  TouchControls finger;
  finger.left = 1;
  finger.leftx = 42;
  finger.lefty = 400;
  const TouchControls both = WithKeyboard(finger, input, 1000, 500);
  EXPECT_FLOAT_EQ(both.leftx, 42);
  EXPECT_FLOAT_EQ(both.lefty, 400);
}

}  // namespace
}  // namespace gridline
