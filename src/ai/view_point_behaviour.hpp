#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Debug overlay on the AI driver's probe origin: a small cyan sphere where the probes start,
// while the driver on the parent object has obstacle avoidance on. Draws in LateUpdate, after
// the frame's movement, like the other overlays; it only reads, so play never changes.
class ViewPointBehaviour : public Behaviour<ViewPointBehaviour> {
 public:
  bool show = false;  // in a running game nothing is drawn unless this is set

  void LateUpdate() override;
};

}  // namespace gridline
