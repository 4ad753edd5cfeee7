#pragma once

#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Holds the game's car templates for the whole run; a car's position in `cars` is its car
// index. The first holder created serves every later scene: it survives scene loads, and any
// holder created after it removes itself.
class CarHolder : public Behaviour<CarHolder> {
 public:
  static inline ComponentRef<CarHolder> instance;

  CarHolder() = default;
  explicit CarHolder(std::vector<ObjectRef> templates) : cars(std::move(templates)) {}

  std::vector<ObjectRef> cars;

  void Awake() override;
  void RemapRefs(const RefRemap& remap) override {
    for (auto& car : cars)
      remap(car);
  }
};

}  // namespace gridline
