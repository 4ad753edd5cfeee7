#pragma once

#include <string>

#include "platform/scene/component.hpp"
#include "race/scene_names.hpp"

namespace gridline {

// Waypoint settings carried inside a car's hierarchy: which container the car's waypoint
// triggers belong to and which one its SplinePathWaypoints smooths. The authoring fields are
// kept so car templates round-trip; the game never reads them.
class AIWaypointEditor : public Behaviour<AIWaypointEditor> {
 public:
  std::string folderName = names::kWaypointLine1;
  std::string preName = names::kWaypointPreName;  // without the "_" that waypoint names carry
  int speed = 100;                                // authoring only: speed of newly placed waypoints
  bool batchCreating = false;                     // authoring only
};

}  // namespace gridline
