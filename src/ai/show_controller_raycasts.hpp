#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIDriverController;
class AIMotorMapping;

// Debug overlay: the AI driver's obstacle probes as lines, while its obstacle avoidance is on.
// Cyan for the two diagonals and green for the straight one, all from `viewPoint` along its own
// axes; magenta for the four flank probes, from beside the car's body along the car's axes, at
// the height of `viewPoint`. Draws in LateUpdate, after the frame's movement, so the probes
// sit where the car ended up; it only reads, so play never changes.
class ShowControllerRaycasts : public Behaviour<ShowControllerRaycasts> {
 public:
  bool show = false;  // in a running game nothing is drawn unless this is set
  // Both found on the same object; only the driver's probe settings are drawn.
  ComponentRef<AIDriverController> aiDriverController;
  ComponentRef<AIMotorMapping> aIMotorMapping;

  void Awake() override { FindCarParts(); }
  // Either may have been added after this woke.
  void Start() override { FindCarParts(); }
  void LateUpdate() override;
  void RemapRefs(const RefRemap& remap) override {
    remap(aiDriverController);
    remap(aIMotorMapping);
  }

  // Fits the flank probes and the probe origin to the car's bottom collider box
  // ("Colliders/ColliderBottom"): the flank origins just outside its side, the origin just
  // ahead of its front, both 0.1 m clear. Done while a car is being built, never while the game
  // runs, which is why nothing here calls it. A car without that box is left as it is.
  void FitToBody();

 private:
  void FindCarParts();
};

}  // namespace gridline
