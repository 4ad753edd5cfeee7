#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// Developer overlay on a test track: two buttons that put the car under test back on the road
// or on the hill, stopped, with its rotation locked for half a second while it settles.
class LevelSpawner : public Behaviour<LevelSpawner> {
 public:
  ObjectRef spawnPointRoad;
  ObjectRef spawnPointHill;
  // The car under test. The race spawns the player's car only once it starts, so a scene may
  // leave this empty: the car tagged "Player" is then taken.
  ObjectRef playerCar;

  static constexpr float kUnlockSeconds = 0.5f;

  void OnGUI() override;
  void RemapRefs(const RefRemap& remap) override {
    remap(spawnPointRoad);
    remap(spawnPointHill);
    remap(playerCar);
  }

 private:
  void Respawn(const ObjectRef& at, bool clearRotation);
};

}  // namespace gridline
