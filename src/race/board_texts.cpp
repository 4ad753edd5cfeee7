#include "race/board_texts.hpp"

#include <string>

#include "platform/scene/object.hpp"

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
  b.best = text("Best");
  hide(b.best);
  for (int k = 1; k <= CarDriver::totalCars; ++k) {
    const std::string n = std::to_string(k);
    const auto i = static_cast<std::size_t>(k - 1);
    b.time1[i] = text("Time" + n);
    b.time1a[i] = text("Time" + n + "a");
    b.time1b[i] = text("Time" + n + "b");
    b.bonus[i] = text("Bonus" + n);
    for (const BoardTexts::Column* column : {&b.time1, &b.time1a, &b.time1b, &b.bonus})
      hide((*column)[i]);
  }
  b.starter = text("Starter");
  b.intro = ObjectRef(board.FindDescendant("Intro"));
  return b;
}

}  // namespace gridline
