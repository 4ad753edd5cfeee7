/*
 * Scales and draws the driving overlay and lights its pedals while a touch or the mouse is down.
 * FitTo turns the screen width into the scale step and insets, at Awake and again when Update sees
 * a new width. Update also sets brake, which OnGUI reads to choose the pedal image.
 */
#include "vehicle/car_control.hpp"

#include "platform/engine/engine.hpp"
#include "vehicle/input_helper.hpp"

namespace gridline {

int CarControl::ScaleForWidth(int width) {
  if (width >= 1800) return 5;
  if (width >= 1400) return 4;
  if (width >= 900) return 3;
  if (width >= 600) return 2;
  return 1;
}

void CarControl::Awake() {
  images = {"arrow_left", "arrow_left D", "arrow_right", "arrow_right D", "pedal",     "pedal D",
            "Exit",       "Exit D",       "next",        "next D",        "button_130"};
  FitTo(engine().input().screenWidth());
}

void CarControl::FitTo(int width) {
  fittedWidth_ = width;
  size = static_cast<float>(ScaleForWidth(width));
  dbr = PedalInset(width);
  dfl = ArrowDrop(width, bdy);
}

void CarControl::Update() {
  brake = 0;
  const Input& input = engine().input();
  // A window resized mid-race: the overlay takes the size step of its new width.
  if (input.screenWidth() != fittedWidth_) FitTo(input.screenWidth());
  // The mouse is tried first; real touches are read only when it gives none.
  std::vector<Touch> touches = InputHelper::GetTouches(input);
  if (touches.empty()) touches = input.touches();
  for (const Touch& t : touches) {
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) brake = 1;
  }
}

void CarControl::OnGUI() {
  Gui& gui = engine().gui();
  const Input& input = engine().input();
  // At 1280 px wide the step is 3, so k is 1.8 and an arrow is 108 px a side.
  const float k = size * 0.6f;
  const float W = static_cast<float>(input.screenWidth());
  const float H = static_cast<float>(input.screenHeight());
  gui.SetSkin(guiSkin);

  const float arrowSide = 60 * k;
  const float arrowY = drh * H - 30 * k + k * static_cast<float>(dfl);
  gui.DrawTexture({10 * k, arrowY, arrowSide, arrowSide}, leftarrow);
  gui.DrawTexture({W - 70 * k, arrowY, arrowSide, arrowSide}, rightarrow);

  const float pedalSide = 70 * k;
  const float pedalY = H - pedalSide - static_cast<float>(bdy);
  const std::string& pedal = brake == 1 ? brakereversehoover : brakereverse;
  // With dbr at 170 both pedals sit 100 k in from their side: the right one starts at W - 170 k
  // and is 70 k wide.
  gui.DrawTexture({k * static_cast<float>(dbr - 70), pedalY, pedalSide, pedalSide}, pedal);
  gui.DrawTexture({W - k * static_cast<float>(dbr), pedalY, pedalSide, pedalSide}, pedal);
}

}  // namespace gridline
