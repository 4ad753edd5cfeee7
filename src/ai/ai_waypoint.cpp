/*
 * Hides a waypoint on waking, optionally makes its box a trigger, and moves an AI car on when it
 * drives in. An entry must match the car's waypoint line, then its current target, before
 * NextWaypoint is called.
 */
#include "ai/ai_waypoint.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_waypoint_editor.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/object.hpp"

namespace gridline {

namespace {
Object& RootOf(Object& o) {
  Object* at = &o;
  while (at->parent())
    at = at->parent();
  return *at;
}
}  // namespace

void AIWaypoint::Awake() {
  Transform& t = transform();
  // Only x is compared, and exactly, so a scale of (1, 3, 3) also becomes (5, 5, 5), while one of
  // 2 is kept.
  if (t.localScale().x == 1.0f) t.SetLocalScale({5, 5, 5});
  if (MeshRenderer* r = object().GetComponent<MeshRenderer>()) r->SetEnabled(false);
  if (useTrigger) SetUseTriggerProperties();
}

void AIWaypoint::SetUseTriggerProperties() {
  BoxCollider* box = object().GetComponent<BoxCollider>();
  if (!box) box = &object().AddComponent<BoxCollider>();
  box->SetTrigger(true);
  object().SetLayer(kIgnoreRaycastLayer);
}

void AIWaypoint::OnTriggerEnter(Collider& other) {
  if (!useTrigger) return;
  const Object* container = object().parent();
  if (!container) return;
  // The collider that entered may sit deep in the car's hierarchy, so the search for its
  // components starts again from the top.
  Object& car = RootOf(other.object());
  // Settings components count even on an inactive part of the car.
  const AIWaypointEditor* editor = car.GetComponentInChildren<AIWaypointEditor>(true);
  // Cars following another container's line pass through without effect.
  if (!editor || editor->folderName != container->name()) return;
  AIDriverController* ai = car.GetComponentInChildren<AIDriverController>(true);
  if (!ai) return;
  const int current = ai->currentWaypoint;
  if (current < 0 || current >= static_cast<int>(ai->waypoints.size())) return;
  const Object* target = ai->waypoints[static_cast<std::size_t>(current)].get();
  if (target && target->name() == object().name()) ai->NextWaypoint();
}

}  // namespace gridline
