#pragma once

#include <array>

#include "platform/gui/ui_text.hpp"
#include "platform/scene/object_ref.hpp"
#include "race/car_driver.hpp"

namespace gridline {

class Object;

// The results board's named texts under "/Canvas/Board": the message line "Best", the four
// columns of its rows ("Time1" ... "Time8", "Time1a" ..., "Time1b" ..., "Bonus1" ...), the
// countdown caption "Starter" and the intro overlay "Intro".
struct BoardTexts {
  using Column = std::array<ComponentRef<UIText>, CarDriver::totalCars>;
  ComponentRef<UIText> best;
  Column time1, time1a, time1b, bonus;
  ComponentRef<UIText> starter;
  ObjectRef intro;
};

// Binds the board's texts (inactive ones included) and hides the message line and all 32 row
// texts, as a race begins.
BoardTexts BindAndHideBoard(Object& board);

}  // namespace gridline
