#include "race/board_texts.hpp"

#include <string>

#include "platform/scene/object.hpp"

namespace gridline {

void BoardTexts::BindAndHide(Object& board) {
  const auto text = [&](const std::string& name) {
    Object* o = board.FindDescendant(name);
    return ComponentRef<UIText>(o ? o->GetComponent<UIText>() : nullptr);
  };
  const auto hide = [](const ComponentRef<UIText>& t) {
    if (t) t->object().SetActive(false);
  };
  btimeText = text("Best");
  hide(btimeText);
  for (int k = 1; k <= kBoardRows; ++k) {
    const std::string n = std::to_string(k);
    const auto i = static_cast<std::size_t>(k - 1);
    time1Text[i] = text("Time" + n);
    time1aText[i] = text("Time" + n + "a");
    time1bText[i] = text("Time" + n + "b");
    bonusText[i] = text("Bonus" + n);
    for (const Column* column : {&time1Text, &time1aText, &time1bText, &bonusText})
      hide((*column)[i]);
  }
  startText = text("Starter");
  intro = ObjectRef(board.FindDescendant("Intro"));
}

}  // namespace gridline
