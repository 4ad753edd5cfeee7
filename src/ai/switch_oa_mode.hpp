#pragma once

#include <optional>
#include <string>

#include "platform/scene/component.hpp"

namespace gridline {

// A zone on the track that turns obstacle avoidance on or off for the cars driving through it
// whose root object carries `tagName`.
class SwitchOAMode : public Behaviour<SwitchOAMode> {
 public:
  std::string tagName = "Untagged";
  bool switchUseOaTo = false;
  // When set, the zone leaves avoidance on and sets the braking-only mode instead: the cars
  // brake for what is ahead and never steer round it (the tracks' hold-line zones in bends).
  std::optional<bool> switchOnlyStoppingTo;

  // An invisible trigger on the layer casts skip, so the zone never blocks a probe or a car.
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
};

}  // namespace gridline
