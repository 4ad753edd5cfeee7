#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// A barrier box placed in a track. By default an invisible trigger: the track designer can
// see it in the editor, cars in a race neither see it nor hit it.
class BarrierBehaviour : public Behaviour<BarrierBehaviour> {
 public:
  bool show = false;            // the barrier's renderer stays visible
  bool triggerCollider = true;  // its collider pushes nothing

  void Awake() override;
};

}  // namespace gridline
