/*
 * Gives the physics tests a running engine, ready-made ground and bodies, and a component that
 * records trigger entries. A test creates objects through the fixture, adjusts them through Body
 * and world, advances whole frames with Steps or Seconds, then reads the transforms back. Objects
 * made without a RigidBody are static. The scene and its world are fetched from the engine at each
 * call, so they follow a scene load.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/scene.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {

// Counts and journals OnTriggerEnter; `onEnter` lets a test act from inside the callback.
class TriggerLog : public Behaviour<TriggerLog> {
 public:
  explicit TriggerLog(std::vector<std::string>* journal = nullptr) : journal_(journal) {}

  void OnTriggerEnter(Collider& other) override {
    ++count;
    others.push_back(other.object().name());
    if (journal_) journal_->push_back(object().name() + "<" + other.object().name());
    // Runs last, so the callback already finds this entry in the count, the names and the journal.
    if (onEnter) onEnter(other);
  }

  int count = 0;
  std::vector<std::string> others;
  std::function<void(Collider&)> onEnter;

 private:
  // Not owned, may be null; several logs can share one vector to record their common order.
  std::vector<std::string>* journal_;
};

// Flat square of two triangles at height `y`, `half` metres from the centre each way.
inline std::shared_ptr<const MeshData> FlatMesh(float half, float y = 0) {
  auto mesh = std::make_shared<MeshData>();
  mesh->vertices = {{-half, y, -half}, {half, y, -half}, {half, y, half}, {-half, y, half}};
  // Both triangles share the diagonal 0-2 and are wound so that (b - a) x (c - a) points up.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

struct PhysicsFixture : EngineFixture {
  Scene& scene() { return engine.activeScene(); }
  PhysicsWorld& world() { return scene().physics(); }

  Object& StaticBox(std::string name, Vec3 position, Vec3 size, bool trigger = false) {
    Object& o = engine.CreateObject(std::move(name));
    o.transform().SetLocalPosition(position);
    o.AddComponent<BoxCollider>(size).SetTrigger(trigger);
    return o;
  }
  // A 100 m square slab whose top is at y = 0.
  Object& BoxGround() { return StaticBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
  Object& MeshGround() {
    Object& o = engine.CreateObject("Ground");
    o.AddComponent<MeshCollider>(FlatMesh(50));
    return o;
  }
  Object& BoxBody(std::string name, Vec3 position, Vec3 size = Vec3::One(), float mass = 1,
                  bool kinematic = false) {
    Object& o = engine.CreateObject(std::move(name));
    o.transform().SetLocalPosition(position);
    RigidBody& rb = o.AddComponent<RigidBody>(mass);
    rb.SetKinematic(kinematic);
    o.AddComponent<BoxCollider>(size);
    return o;
  }
  Object& SphereBody(std::string name, Vec3 position, float radius = 0.5f, float mass = 1) {
    Object& o = engine.CreateObject(std::move(name));
    o.transform().SetLocalPosition(position);
    o.AddComponent<RigidBody>(mass);
    o.AddComponent<SphereCollider>(radius);
    return o;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      Frame();
  }
  // Adding 0.5 rounds to the nearest step, so a quotient just under 150 does not lose a step.
  void Seconds(float s) { Steps(static_cast<int>(s / kFixedStep + 0.5f)); }
};

// The object must have a RigidBody: the pointer is dereferenced unchecked.
inline RigidBody& Body(Object& o) {
  return *o.GetComponent<RigidBody>();
}

}  // namespace gridline::testing
