#pragma once

#include <array>

#include "platform/gui/ui_text.hpp"
#include "platform/scene/object_ref.hpp"
#include "race/car_result.hpp"

namespace gridline {

class Object;

// The handles on the results board "/Canvas/Board", held once for the whole run. The race
// controller and every lap counter derive from it, so `CarDriver::btimeText` and
// `LapCounter::btimeText` are one handle: whichever binds the board, both see it.
struct BoardTexts {
  using Column = std::array<ComponentRef<UIText>, kBoardRows>;

  static inline ComponentRef<UIText> btimeText;  // the message line "Best"
  // The four columns of the rows: "Time1" ... "Time8", "Time1a" ..., "Time1b" ..., "Bonus1" ...
  static inline Column time1Text;
  static inline Column time1aText;
  static inline Column time1bText;
  static inline Column bonusText;
  static inline ComponentRef<UIText> startText;  // the countdown caption "Starter"
  static inline ObjectRef intro;                 // the first-race intro overlay "Intro"

  // Binds the board's texts (inactive ones included) and hides the message line and all 32 row
  // texts, as a race begins.
  static void BindAndHide(Object& board);
};

}  // namespace gridline
