#pragma once

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// For components of which one serves the whole run: the first one made becomes `instance` and
// its root object is kept alive across scene loads; any later one removes its own object. True
// when `self` is the one that serves.
template <class T>
bool ClaimSingleInstance(T& self, ComponentRef<T>& instance) {
  if (instance) {
    self.engine().Destroy(self.object());
    return false;
  }
  instance = ComponentRef<T>(&self);
  Object* root = &self.object();
  while (root->parent())
    root = root->parent();
  self.engine().KeepAlive(*root);
  return true;
}

}  // namespace gridline
