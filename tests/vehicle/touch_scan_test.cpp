// The touch zones of the driving controls as a table, the pressed images under the fingers,
// and the race controller reading the fingers and drawing those images in a frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "../race/race_fixture.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/gui.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "vehicle/touch_scan.hpp"

namespace gridline::testing {
namespace {

// Checks how finger positions become steering and braking, in three layers. Table cases pass touch
// lists straight to ScanTouches and compare the flags and positions it returns; further tests hand
// such a result to PressedControls and check the rectangles of the images. The last tests put a
// CarDriver in a small engine, where one frame reads the touches, writes CarDriver's static
// controls and draws the images. Touch y grows upward from the bottom edge, while control and
// image y grow downward from the top. Positions outlive the finger that set them; the flags do
// not.
void ExpectControls(const TouchControls& actual, const TouchControls& expected) {
  EXPECT_EQ(actual.left, expected.left);
  EXPECT_EQ(actual.right, expected.right);
  EXPECT_EQ(actual.brake, expected.brake);
  EXPECT_FLOAT_EQ(actual.leftx, expected.leftx);
  EXPECT_FLOAT_EQ(actual.lefty, expected.lefty);
  EXPECT_FLOAT_EQ(actual.rightx, expected.rightx);
  EXPECT_FLOAT_EQ(actual.righty, expected.righty);
  EXPECT_FLOAT_EQ(actual.brakex, expected.brakex);
  EXPECT_FLOAT_EQ(actual.brakey, expected.brakey);
}

// The rectangles are sums of float offsets, so a thousandth of a pixel is allowed for rounding.
void ExpectRect(const Gui::Rect& actual, float x, float y, float width, float height) {
  EXPECT_NEAR(actual.x, x, 1e-3f);
  EXPECT_NEAR(actual.y, y, 1e-3f);
  EXPECT_NEAR(actual.width, width, 1e-3f);
  EXPECT_NEAR(actual.height, height, 1e-3f);
}

// Here y counts up from the bottom edge: At(300, 50) on a screen 800 high is expected back as a
// control at y 750. Touches made with the default finger share id 0, which the cases can afford
// because the zone follows from position and phase.
Touch At(float x, float y, TouchPhase phase = TouchPhase::Moved, int finger = 0) {
  return Touch{finger, Vec2(x, y), phase};
}

// ---- ScanTouches -------------------------------------------------------------------------------

// A 1000 × 800 screen unless a case says otherwise: brake below y 116, steering below 680.
struct ScanCase {
  const char* name;
  float w, h;
  std::vector<Touch> touches;
  // What the frame before returned. ScanTouches carries its positions over and drops its flags, so
  // a case with held flags here and no touches expects the same positions with nothing held.
  TouchControls previous;
  TouchControls expected;
  // GoogleTest finds this friend by argument-dependent lookup and prints the case name on a
  // failure instead of the raw bytes of the struct.
  friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

// Marks the control as held on a copy of c and returns it, so calls nest to build several held
// controls: Brake(600, 740, Left(100, 500)) holds both. The y given here is already flipped,
// counted down from the top.
TouchControls Left(float x, float y, TouchControls c = {}) {
  c.left = 1;
  c.leftx = x;
  c.lefty = y;
  return c;
}
TouchControls Right(float x, float y, TouchControls c = {}) {
  c.right = 1;
  c.rightx = x;
  c.righty = y;
  return c;
}
TouchControls Brake(float x, float y, TouchControls c = {}) {
  c.brake = 1;
  c.brakex = x;
  c.brakey = y;
  return c;
}
// Positions only, as a previous frame may have left them.
TouchControls Positions(float lx, float ly, float rx, float ry, float bx, float by) {
  // The flags keep their defaults, so the result counts as nothing held although it has
  // coordinates.
  TouchControls c;
  c.leftx = lx;
  c.lefty = ly;
  c.rightx = rx;
  c.righty = ry;
  c.brakex = bx;
  c.brakey = by;
  return c;
}

class ScanTouchesTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTouchesTable, ZonesHeldFlagsAndPositions) {
  const ScanCase& c = GetParam();
  ExpectControls(ScanTouches(c.touches, c.w, c.h, c.previous), c.expected);
}

// The limits scale with the screen. On the 2048 × 1536 tablet the brake line is 1536 * 0.145 =
// 222.72: the touch at 222 brakes, while the one exactly on the line steers, and to the right,
// since x 1024 is the middle column. The touch at 1306 lies above 1536 * 0.85 = 1305.6 and is
// ignored. Within a zone the last live touch in the list wins, whatever came before it.
INSTANTIATE_TEST_SUITE_P(
    Zones, ScanTouchesTable,
    ::testing::Values(
        ScanCase{"empty_list_holds_nothing", 1000, 800, {}, {}, {}},
        ScanCase{"bottom_strip_brakes", 1000, 800, {At(300, 50)}, {}, Brake(300, 750)},
        ScanCase{"bottom_edge_brakes", 1000, 800, {At(999, 0)}, {}, Brake(999, 800)},
        ScanCase{"brake_line_itself_steers",
                 1000,
                 800,
                 {At(200, 800 * 0.145f)},
                 {},
                 Left(200, 800 - 800 * 0.145f)},
        ScanCase{"just_below_the_brake_line_brakes",
                 1000,
                 800,
                 {At(200, 115.9f)},
                 {},
                 Brake(200, 800 - 115.9f)},
        ScanCase{"middle_column_steers_right", 1000, 800, {At(500, 400)}, {}, Right(500, 400)},
        ScanCase{"just_left_of_the_middle_steers_left",
                 1000,
                 800,
                 {At(499.9f, 400)},
                 {},
                 Left(499.9f, 400)},
        ScanCase{"both_halves_at_once",
                 1000,
                 800,
                 {At(100, 300, TouchPhase::Moved, 0), At(900, 500, TouchPhase::Stationary, 1)},
                 {},
                 Right(900, 300, Left(100, 500))},
        ScanCase{"top_strip_is_ignored",
                 1000,
                 800,
                 {At(100, 700), At(900, 799), At(500, 800 * 0.85f)},
                 {},
                 {}},
        ScanCase{"just_below_the_top_strip_steers", 1000, 800, {At(900, 679)}, {}, Right(900, 121)},
        ScanCase{"ended_and_canceled_count_for_nothing",
                 1000,
                 800,
                 {At(100, 300, TouchPhase::Ended, 0), At(900, 300, TouchPhase::Canceled, 1),
                  At(500, 50, TouchPhase::Ended, 2)},
                 {},
                 {}},
        ScanCase{"began_and_stationary_count",
                 1000,
                 800,
                 {At(100, 300, TouchPhase::Began, 0), At(600, 60, TouchPhase::Stationary, 1)},
                 {},
                 Brake(600, 740, Left(100, 500))},
        ScanCase{"three_fingers_one_per_zone",
                 1280,
                 720,
                 {At(100, 300, TouchPhase::Moved, 0), At(1000, 200, TouchPhase::Moved, 1),
                  At(640, 50, TouchPhase::Moved, 2)},
                 {},
                 Brake(640, 670, Right(1000, 520, Left(100, 420)))},
        ScanCase{"several_in_one_zone_keep_the_last",
                 1000,
                 800,
                 {At(100, 300, TouchPhase::Moved, 0), At(200, 400, TouchPhase::Moved, 1),
                  At(300, 500, TouchPhase::Began, 2)},
                 {},
                 Left(300, 300)},
        ScanCase{"a_later_ended_finger_leaves_the_live_one",
                 1000,
                 800,
                 {At(100, 300, TouchPhase::Moved, 0), At(200, 400, TouchPhase::Ended, 1)},
                 {},
                 Left(100, 500)},
        ScanCase{"untouched_zones_keep_their_positions",
                 1000,
                 800,
                 {At(900, 300)},
                 Positions(1, 2, 3, 4, 5, 6),
                 Right(900, 500, Positions(1, 2, 3, 4, 5, 6))},
        ScanCase{"no_fingers_clear_the_flags_only",
                 1000,
                 800,
                 {},
                 Brake(5, 6, Right(3, 4, Left(1, 2))),
                 Positions(1, 2, 3, 4, 5, 6)},
        ScanCase{"tablet_screen",
                 2048,
                 1536,
                 {At(1024, 1536 * 0.145f), At(1023, 222), At(10, 1306)},
                 {},
                 Brake(1023, 1314, Right(1024, 1536 - 1536 * 0.145f))}),
    [](const ::testing::TestParamInfo<ScanCase>& i) { return std::string(i.param.name); });

// ---- PressedControls ---------------------------------------------------------------------------

TEST(PressedControls, NothingHeldDrawsNothing) {
  // Leftover coordinates must not bring up an image; the held flags decide.
  EXPECT_TRUE(PressedControls(3, Positions(1, 2, 3, 4, 5, 6)).empty());
}

// A square is 38 px times the scale step. It is centred on the finger, then moved one full side:
// toward the middle for the arrows, upward for the pedal, so the finger does not cover it. The
// left arrow starts at x 100 - 38 + 76 = 138, the right one at 900 - 38 - 76 = 786, and the pedal
// at y 700 - 38 - 76 = 586.
TEST(PressedControls, ImagesSitBesideAndAboveTheFingers) {
  // Scale step 2: squares of 76 px, half-side 38.
  const std::vector<PressedImage> images =
      PressedControls(2, Brake(500, 700, Right(900, 300, Left(100, 300))));
  // Stops the test here on a wrong count, because the indexing below would read past the end of
  // the vector.
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[0].texture, "arrow_left D");
  ExpectRect(images[0].rect, 100 - 38 + 76, 300 - 38, 76, 76);
  EXPECT_EQ(images[1].texture, "arrow_right D");
  ExpectRect(images[1].rect, 900 - 38 - 76, 300 - 38, 76, 76);
  EXPECT_EQ(images[2].texture, "pedal D");
  ExpectRect(images[2].rect, 500 - 38, 700 - 38 - 76, 76, 76);
}

// The images come in the order left, right, brake, and a control that is not held leaves no gap,
// so the right arrow is at index 0. Its name is the second of the three given. At step 1 the side
// is 38, which puts it at x 200 - 19 - 38 = 143.
TEST(PressedControls, OnlyTheHeldOnesAndTheGivenNames) {
  const std::vector<PressedImage> images =
      PressedControls(1, Right(200, 100, Positions(1, 2, 3, 4, 5, 6)), {"l", "r", "b"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].texture, "r");
  ExpectRect(images[0].rect, 200 - 19 - 38, 100 - 19, 38, 38);
}

// ---- The race controller in a frame ------------------------------------------------------------

struct ControllerFrame {
  // The controls are static members of CarDriver and so outlive any one engine. As the first
  // member this is constructed before the engine and destroyed after it.
  RaceStaticsReset raceReset;
  // Must stay declared before the engine, whose initializer uses it: members are initialized in
  // declaration order.
  Log log;
  Engine engine{log, 1};
  CarDriver* controller = nullptr;

  // No car holder in this scene: the controller spawns nothing, and reads the fingers all
  // the same.
  ControllerFrame(int width, int height) {
    log.StartCapture(false);
    // The zones and the flip of y both depend on the screen size, so it is set before the first
    // frame runs.
    engine.input().SetScreenSize(width, height);
    controller = &engine.CreateObject("RaceController").AddComponent<CarDriver>();
  }
};

TEST(CarDriverTouches, FingersSetTheStaticsAndDrawThePressedImages) {
  ControllerFrame f(1280, 720);
  // The rectangles below hold for this scale step alone, so a different default ends the test
  // here.
  ASSERT_EQ(f.controller->size, 3);
  EXPECT_EQ(f.controller->leftarrowhoover, "arrow_left D");
  EXPECT_EQ(f.controller->rightarrowhoover, "arrow_right D");
  EXPECT_EQ(f.controller->brakereversehoover, "pedal D");
  // On a height of 720 the brake line is at 104.4 and the ignored strip starts at 612. The touches
  // at 300 and 200 therefore steer, one on either side of x 640, and the one at 50 brakes.
  f.engine.input().SetTouches({At(100, 300, TouchPhase::Began, 0),
                               At(1000, 200, TouchPhase::Began, 1),
                               At(640, 50, TouchPhase::Began, 2)});
  f.engine.Frame(kFixedStep);

  EXPECT_EQ(CarDriver::left, 1);
  EXPECT_EQ(CarDriver::right, 1);
  EXPECT_EQ(CarDriver::brake, 1);
  EXPECT_FLOAT_EQ(CarDriver::leftx, 100);
  EXPECT_FLOAT_EQ(CarDriver::lefty, 420);
  EXPECT_FLOAT_EQ(CarDriver::rightx, 1000);
  EXPECT_FLOAT_EQ(CarDriver::righty, 520);
  EXPECT_FLOAT_EQ(CarDriver::brakex, 640);
  EXPECT_FLOAT_EQ(CarDriver::brakey, 670);

  // Scale step 3: squares of 114 px, half-side 57.
  const std::vector<Gui::Draw>& draws = f.engine.gui().draws();
  // Left arrow: x 100 - 57 + 114 = 157, y 420 - 57 = 363. Right arrow: x 1000 - 57 - 114 = 829.
  // Pedal: y 670 - 57 - 114 = 499.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].texture, "arrow_left D");
  ExpectRect(draws[0].rect, 157, 363, 114, 114);
  EXPECT_EQ(draws[1].texture, "arrow_right D");
  ExpectRect(draws[1].rect, 829, 463, 114, 114);
  EXPECT_EQ(draws[2].texture, "pedal D");
  ExpectRect(draws[2].rect, 583, 499, 114, 114);
  for (const Gui::Draw& d : draws)
    EXPECT_EQ(d.color, (Color{1, 1, 1, 0.75f})) << d.texture;
  // The tint is state of the shared Gui, so a value left behind would colour whatever is drawn
  // next.
  EXPECT_EQ(f.engine.gui().color(), Color::White()) << "the tint is restored";
}

TEST(CarDriverTouches, LiftedFingersClearTheFlagsAndKeepThePositions) {
  ControllerFrame f(1280, 720);
  f.engine.input().SetTouches({At(100, 300, TouchPhase::Moved, 0)});
  f.engine.Frame(kFixedStep);
  ASSERT_EQ(CarDriver::left, 1);
  ASSERT_EQ(f.engine.gui().draws().size(), 1u);

  // The lifted finger is still in the list at its old place; its phase alone must clear the flag.
  f.engine.input().SetTouches({At(100, 300, TouchPhase::Ended, 0)});
  f.engine.Frame(kFixedStep);
  EXPECT_EQ(CarDriver::left, 0);
  EXPECT_FLOAT_EQ(CarDriver::leftx, 100);
  EXPECT_FLOAT_EQ(CarDriver::lefty, 420);
  // The draw list is expected to cover just the latest frame, so the arrow of the first frame is
  // gone.
  EXPECT_TRUE(f.engine.gui().draws().empty());

  // A new finger on the other half sets the right control, while the left one keeps x 100 from two
  // frames earlier with its flag still down.
  f.engine.input().SetTouches({At(1200, 400, TouchPhase::Moved, 3)});
  f.engine.Frame(kFixedStep);
  EXPECT_EQ(CarDriver::left, 0);
  EXPECT_EQ(CarDriver::right, 1);
  EXPECT_FLOAT_EQ(CarDriver::leftx, 100);
  EXPECT_FLOAT_EQ(CarDriver::rightx, 1200);
  EXPECT_FLOAT_EQ(CarDriver::righty, 320);
  ASSERT_EQ(f.engine.gui().draws().size(), 1u);
  EXPECT_EQ(f.engine.gui().draws()[0].texture, "arrow_right D");
}

}  // namespace
}  // namespace gridline::testing
