#include "race/board_texts.hpp"

#include <string>

#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

BoardTexts BindAndHideBoard(Object& board) {
  const auto text = [&](const std::string& name) {
    Object* o = board.FindDescendant(name);
    return ComponentRef<UIText>(o ? o->GetComponent<UIText>() : nullptr);
  };
  const auto hide = [](const ComponentRef<UIText>& t) {
    if (t) t->object().SetActive(false);
  };
  BoardTexts b;
  b.best = text(names::kBoardMessage);
  hide(b.best);
  for (int k = 1; k <= CarDriver::totalCars; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    b.time1[i] = text(names::BoardPlaceText(k));
    b.time1a[i] = text(names::BoardCarText(k));
    b.time1b[i] = text(names::BoardTimeText(k));
    b.bonus[i] = text(names::BoardBonusText(k));
    for (const BoardTexts::Column* column : {&b.time1, &b.time1a, &b.time1b, &b.bonus})
      hide((*column)[i]);
  }
  b.starter = text(names::kBoardCountdown);
  b.intro = ObjectRef(board.FindDescendant(names::kBoardIntro));
  return b;
}

}  // namespace gridline
