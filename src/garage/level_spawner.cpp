/*
 * Draws two respawn buttons and moves the car under test to the chosen spawn point. The car is
 * stopped and its rotation frozen first; a scheduled routine releases it after kUnlockSeconds.
 */
#include "garage/level_spawner.hpp"

#include "platform/engine/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void LevelSpawner::OnGUI() {
  Gui& gui = engine().gui();
  // Both buttons are laid out every pass, whichever is pressed.
  const bool road = gui.LayoutButton("Respawn Road");
  const bool hill = gui.LayoutButton("Respawn Hill");
  if (road) Respawn(spawnPointRoad, false);
  if (hill) Respawn(spawnPointHill, true);
}

void LevelSpawner::Respawn(const ObjectRef& at, bool clearRotation) {
  // An assigned car wins over the tag search, and a found one is kept for later presses.
  if (!playerCar) {
    if (Object* player = engine().FindWithTag(names::kPlayerTag)) playerCar = ObjectRef(player);
  }
  Object* car = playerCar.get();
  const Object* point = at.get();
  if (!car || !point) return;
  auto* body = car->GetComponent<RigidBody>();
  if (body) {
    body->SetVelocity({});
    body->SetFreezeRotation(true);
  }
  if (clearRotation) car->transform().SetRotation(Quat::Identity());
  car->transform().SetPositionAndRotation(point->transform().position(),
                                          point->transform().rotation());
  // Without a body nothing was frozen, so nothing needs releasing.
  if (!body) return;
  // The routine runs later, when the body may be gone, so it holds a reference to check instead of
  // a raw pointer.
  const ComponentRef<RigidBody> held(body);
  engine().ScheduleRoutine(*this, kUnlockSeconds, [held] {
    if (RigidBody* b = held.get()) b->SetFreezeRotation(false);
  });
}

}  // namespace gridline
