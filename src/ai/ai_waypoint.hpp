#pragma once

#include "platform/scene/component.hpp"

namespace gridline {

// Marker on every waypoint object of a track's driving lines. Waypoints are invisible in a
// race; a waypoint with `useTrigger` is also a trigger volume that moves an AI car passing
// through it on to its next waypoint.
class AIWaypoint : public Behaviour<AIWaypoint> {
 public:
  // Speed hint; only a negative value has an effect: it asks the car that targets this
  // waypoint for brake assistance.
  int speed = 100;
  // Makes the waypoint's box a trigger volume that advances an AI car passing through it.
  bool useTrigger = false;

  // Waypoints placed at the unit scale grow to a 5 m box, big enough to drive through.
  void Awake() override;
  // Advances the entering car's AI when this waypoint is the one it is heading for, going by
  // name: the car's list may hold a different object of the same name.
  void OnTriggerEnter(Collider& other) override;

  // A box collider (added if missing) as a trigger, on the layer ray casts skip so the AI's
  // sensors do not see waypoints as obstacles.
  void SetUseTriggerProperties();
};

}  // namespace gridline
