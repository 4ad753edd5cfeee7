#pragma once

#include "platform/gui/ui_button.hpp"
#include "platform/math/vec2.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// Hit-test filter for an interface element: a hidden element lets touches and clicks through
// to whatever lies behind it.
class IgnoreUiRaycastWhenInactive : public Behaviour<IgnoreUiRaycastWhenInactive>,
                                    public RaycastFilter {
 public:
  // Whether a touch at `screenPoint` (px) may hit the element: only while it is shown.
  bool IsRaycastLocationValid(Vec2 screenPoint) const override;
};

}  // namespace gridline
