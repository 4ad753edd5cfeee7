/*
 * Lays out the race interface as a tree of text objects: a canvas holding the results board, the
 * captions, the pause button, the menu and the wrong-way warning. BuildRaceCanvas creates the
 * parents first, then Text adds each label beneath one of them, and BoardRows fills the board.
 * Object names come from `names`, so code that looks labels up by those names depends on both the
 * names and the nesting.
 */
#include "content/race_canvas.hpp"

#include <string>

#include "platform/graphics/color.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kYellow{1, 0.85f, 0.2f, 1};
constexpr Color kRed{1, 0.2f, 0.15f, 1};

// Creates a child of `parent` carrying one UIText and returns the component, so a caller can reach
// its object afterwards, for instance to hide it.
UIText& Text(Scene& scene, Object& parent, std::string name, std::string text, UIText::Rect rect,
             int fontSize, TextAnchor anchor, Color color = kWhite) {
  Object& o = scene.CreateObject(std::move(name), &parent);
  UIText& t = o.AddComponent<UIText>(std::move(text));
  t.SetRect(rect);
  t.SetFontSize(fontSize);
  t.SetAnchor(anchor);
  t.SetColor(color);
  return t;
}

// Board rows: place and driver (16 characters), car (15), time, reward, in a fixed-width font.
void BoardRows(Scene& scene, Object& board) {
  constexpr float top = 170, rowHeight = 40;
  // Counts from 1 because the name functions take the place itself.
  for (int k = 1; k <= 8; ++k) {
    // Row 1 starts at 170 and row 8 at 170 + 40 * 7 = 450, ending at 490.
    const float y = top + rowHeight * static_cast<float>(k - 1);
    // The four columns abut: 150 + 320 = 470, 470 + 300 = 770, 770 + 150 = 920. Widening one means
    // moving those to its right.
    Text(scene, board, names::BoardPlaceText(k), "", {150, y, 320, rowHeight}, 22,
         TextAnchor::MiddleLeft);
    Text(scene, board, names::BoardCarText(k), "", {470, y, 300, rowHeight}, 22,
         TextAnchor::MiddleLeft);
    Text(scene, board, names::BoardTimeText(k), "", {770, y, 150, rowHeight}, 22,
         TextAnchor::MiddleLeft);
    Text(scene, board, names::BoardBonusText(k), "", {920, y, 280, rowHeight}, 22,
         TextAnchor::MiddleLeft, kYellow);
  }
}

}  // namespace

Object& BuildRaceCanvas(Scene& scene) {
  Object& canvas = scene.CreateObject(names::kCanvas);
  Object& board = scene.CreateObject(names::kBoard, &canvas);

  Text(scene, board, names::kBoardMessage, "", {240, 110, 800, 50}, 30, TextAnchor::MiddleCenter,
       kYellow);
  Text(scene, board, names::kBoardCountdown, "", {540, 260, 200, 160}, 120,
       TextAnchor::MiddleCenter);
  UIText& intro =
      Text(scene, board, names::kBoardIntro,
           "Your car drives itself forward.\nTouch the left or right of the screen to steer,\n"
           "hold the pedal to brake, and keep it to reverse.",
           {240, 440, 800, 160}, 26, TextAnchor::MiddleCenter);
  // Hides the whole object, not just its text, so showing the intro means activating the object
  // again.
  intro.object().SetActive(false);
  BoardRows(scene, board);

  Text(scene, canvas, names::kRaceClock, "00:00:00", {20, 16, 240, 44}, 32, TextAnchor::MiddleLeft);
  Text(scene, canvas, names::kLapCaption, "LAP: 1/3", {20, 62, 240, 40}, 28,
       TextAnchor::MiddleLeft);
  // Placed from the right edge: 260 in and 240 wide leaves a margin of 20, the same as the 180 and
  // 160 of the buttons below.
  Text(scene, canvas, names::kRankCaption, "RANK: 1", {kCanvasWidth - 260, 16, 240, 44}, 32,
       TextAnchor::MiddleRight);
  Text(scene, canvas, names::kPauseButton, "PAUSE", {kCanvasWidth - 180, 66, 160, 40}, 24,
       TextAnchor::MiddleCenter);
  // The in-race menu's switches; their captions are set when the race starts.
  Object& menu = scene.CreateObject(names::kMenu, &canvas);
  // The four entries start 40 apart and are 36 high, which leaves gaps of 4; the first begins 6
  // below the pause button, which ends at 106.
  Text(scene, menu, names::kSoundSwitch, "SOUND ON", {kCanvasWidth - 180, 112, 160, 36}, 22,
       TextAnchor::MiddleCenter);
  Text(scene, menu, names::kMusicSwitch, "MUSIC ON", {kCanvasWidth - 180, 152, 160, 36}, 22,
       TextAnchor::MiddleCenter);
  Text(scene, menu, names::kShadowSwitch, "SHADOW ON", {kCanvasWidth - 180, 192, 160, 36}, 22,
       TextAnchor::MiddleCenter);
  Text(scene, menu, names::kExitButton, "EXIT", {kCanvasWidth - 180, 232, 160, 36}, 22,
       TextAnchor::MiddleCenter);
  // Like the board's message, countdown and intro, this is centred on x = 640: 390 + 500 / 2.
  UIText& wrong = Text(scene, canvas, names::kWrongWay, "WRONG WAY!", {390, 300, 500, 90}, 56,
                       TextAnchor::MiddleCenter, kRed);
  wrong.object().SetActive(false);
  return canvas;
}

}  // namespace gridline
