/*
 * Finds the results board's texts by name, keeps them in the shared static handles and switches
 * off the message line and rows.
 */
#include "race/board_texts.hpp"

#include <string>

#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void BoardTexts::BindAndHide(Object& board) {
  const auto text = [&](const std::string& name) {
    Object* o = board.FindDescendant(name);
    return ComponentRef<UIText>(o ? o->GetComponent<UIText>() : nullptr);
  };
  const auto hide = [](const ComponentRef<UIText>& t) {
    if (t) t->object().SetActive(false);
  };
  btimeText = text(names::kBoardMessage);
  hide(btimeText);
  // Names count from 1 and array entries from 0. A text that isn't found leaves an empty handle,
  // which `hide` skips.
  for (int k = 1; k <= kBoardRows; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    time1Text[i] = text(names::BoardPlaceText(k));
    time1aText[i] = text(names::BoardCarText(k));
    time1bText[i] = text(names::BoardTimeText(k));
    bonusText[i] = text(names::BoardBonusText(k));
    for (const Column* column : {&time1Text, &time1aText, &time1bText, &bonusText})
      hide((*column)[i]);
  }
  // These two are bound only; their active state stays as it was.
  startText = text(names::kBoardCountdown);
  intro = ObjectRef(board.FindDescendant(names::kBoardIntro));
}

}  // namespace gridline
