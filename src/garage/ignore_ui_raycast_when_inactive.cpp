/*
 * Answers hit tests from the object's active state alone; the point plays no part.
 */
#include "garage/ignore_ui_raycast_when_inactive.hpp"

#include "platform/scene/object.hpp"

namespace gridline {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vec2 /*screenPoint*/) const {
  return object().activeInHierarchy();
}

}  // namespace gridline
