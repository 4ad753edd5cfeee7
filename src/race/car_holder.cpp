#include "race/car_holder.hpp"

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void CarHolder::Awake() {
  if (instance) {
    engine().Destroy(object());
    return;
  }
  instance = ComponentRef<CarHolder>(this);
  Object* root = &object();
  while (root->parent())
    root = root->parent();
  engine().KeepAlive(*root);
}

}  // namespace gridline
