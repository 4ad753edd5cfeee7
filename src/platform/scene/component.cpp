/*
 * Separates a component's enabled flag from the OnEnable and OnDisable calls it leads to, and
 * forwards other requests to its object or engine. SetEnabled() sends a callback only on an awake
 * component of an active object; otherwise the flag waits for Object's activation code. The
 * forwarding accessors need object_, which Object::Attach sets.
 */
#include "platform/scene/component.hpp"

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!awoken_ || destroying_ || !object_->activeInHierarchy()) return;
  SendEnabled(enabled);
}

void Component::SendEnabled(bool on) {
  if (enableSent_ == on) return;
  // Recorded before the callback, so an OnEnable that disables its own component gets the matching
  // OnDisable.
  enableSent_ = on;
  if (on) {
    if (!started_) engine().startsDue_ = true;  // it may wait in the queue of Starts
    OnEnable();
  } else {
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->activeInHierarchy();
}

Transform& Component::transform() const {
  return object_->transform();
}
Scene& Component::scene() const {
  return object_->scene();
}
Engine& Component::engine() const {
  return object_->engine();
}
const Time& Component::time() const {
  return engine().time();
}

RoutineId Component::After(float seconds, std::function<void()> fn) {
  return engine().ScheduleRoutine(*this, seconds, std::move(fn));
}
void Component::CancelRoutine(RoutineId id) {
  engine().CancelRoutine(id);
}
void Component::CancelAllRoutines() {
  engine().CancelRoutinesOf(*this);
}

}  // namespace gridline
