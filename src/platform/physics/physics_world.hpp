#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/math/vec3.hpp"
#include "platform/physics/contact_begin.hpp"
#include "platform/physics/layer_mask.hpp"
#include "platform/physics/raycast_hit.hpp"

namespace gridline {

class Collider;
class RigidBody;
class Scene;

namespace physics_detail {
class WorldImpl;
}

// The physics world of one scene, made when the scene first needs it. Colliders and bodies
// join and leave it on their own as they are enabled and disabled; docs/physics.md has the
// rules. Units: metres, kilograms, seconds.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& scene() const;

  Vec3 gravity() const;  // m/s^2, (0, -9.81, 0) unless set
  void SetGravity(Vec3 gravity);

  // One fixed step: transforms moved by game code go in, the simulation advances exactly `dt`
  // seconds, dynamic bodies' poses come out, then OnTriggerEnter for overlaps that began.
  void Step(float dt);

  // Casts see colliders where the last step left them; SyncTransforms pushes transforms moved
  // since then at once. Closest hit wins; objects on layer 2 are never hit; `layerMask` is
  // tested against each collider's object's layer at the time of the cast.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
               std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
  // `ignore`: a body whose parts are never hit (a probe that starts inside its own car).
  bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, std::uint32_t layerMask = kAllLayers,
                bool hitTriggers = false, const RigidBody* ignore = nullptr);
  // A line cast against the solid parts of `bodies` alone, for probes that care about a few
  // moving things: it walks none of the rest of the world. Bodies not in this world are skipped.
  bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, std::span<const RigidBody* const> bodies,
                std::uint32_t layerMask = kAllLayers);
  // The bodies of `among` (each listed once) whose bounds meet the box from `lo` to `hi`, in
  // their order, into `out`: of many casts near one place against a few bodies, those worth
  // casting at.
  void BodiesInBox(Vec3 lo, Vec3 hi, std::span<const RigidBody* const> among,
                   std::vector<const RigidBody*>& out);
  void SyncTransforms();
  // Short casts near the level's static meshes (a wheel's) are answered from a grid of their
  // triangles, with the hits Bullet's ray test gives; off, every cast walks Bullet's trees.
  void SetSurfaceCasts(bool on);
  // Whether solids and triggers on layers `a` and `b` touch at all (they all do at first). A
  // pair's layers are read when their bounds begin to overlap: an ignored pair touching now
  // parts at once; one allowed again touches from the next time their bounds meet.
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool LayersCollide(int a, int b) const;

  std::size_t bodyCount() const;      // bodies in the world
  std::size_t colliderCount() const;  // colliders in the world, static or on bodies
  // Contacts begun so far between two moving bodies (a pair touching over several steps is one
  // contact), for measuring how often cars run into each other.
  std::uint64_t bodyContactCount() const;
  // Told of every contact a moving body begins, with another moving body or a static collider
  // (kinematic bodies take part in neither), in a deterministic order; none: nobody is told.
  void SetContactListener(ContactListener listener);

 private:
  friend class physics_detail::WorldImpl;
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace gridline
