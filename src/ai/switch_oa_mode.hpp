#pragma once

#include <string>

#include "platform/scene/component.hpp"

namespace gridline {

// A zone on the track that turns obstacle avoidance on or off for the cars driving through it
// whose root object carries `tagName`.
class SwitchOAMode : public Behaviour<SwitchOAMode> {
 public:
  std::string tagName = "Untagged";
  bool switchUseOaTo = false;

  // An invisible trigger on the layer casts skip, so the zone never blocks a probe or a car.
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace gridline
