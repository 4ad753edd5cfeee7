#pragma once

// Private to src/platform/physics: the Bullet side of a PhysicsWorld. Nothing outside the
// physics .cpp files includes this.

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/geometry/mesh_data.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"
#include "platform/physics/contact_begin.hpp"
#include "platform/physics/detail/surface_grid.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {
class Collider;
class Object;
class PhysicsWorld;
class RigidBody;
class Scene;
}  // namespace gridline

namespace gridline::physics_detail {

class WorldImpl;
struct BodyState;

// Broadphase groups. Static and kinematic things never pair with each other unless one of them
// is a trigger, and static triggers only care about things that move.
enum : int {
  kGroupDynamic = 1 << 0,
  kGroupKinematic = 1 << 1,
  kGroupStatic = 1 << 2,
  kGroupBodyTrigger = 1 << 3,    // trigger riding on a body
  kGroupStaticTrigger = 1 << 4,  // trigger with no body
};
inline constexpr int kMaskDynamic =
    kGroupDynamic | kGroupKinematic | kGroupStatic | kGroupBodyTrigger | kGroupStaticTrigger;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupBodyTrigger | kGroupStaticTrigger;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
inline constexpr int kMaskBodyTrigger = kMaskDynamic;
inline constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;

inline std::array<std::uint32_t, 32> FilledLayerMatrix() {
  std::array<std::uint32_t, 32> m;
  m.fill(~0u);
  return m;
}

// 0 on axes a factor locks, 1 elsewhere: what survives of a velocity set directly.
inline btVector3 UnlockedAxes(const btVector3& factor) {
  return btVector3(factor.x() == 0 ? 0 : 1, factor.y() == 0 ? 0 : 1, factor.z() == 0 ? 0 : 1);
}

// A pose as last pushed to or read from Bullet, to spot what game code moved since.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale = Vec3::One();
  std::uint64_t version = 0;  // the transform's chain version, for the cheap unchanged check
  bool valid = false;
};

// A mesh's search tree, shared by every collider of the world using the same MeshData.
struct MeshShape {
  std::shared_ptr<const MeshData> data;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

// What a Bullet collision object's user pointer points at.
struct Entry {
  enum class Kind : std::uint8_t { Body, Collider };
  explicit Entry(Kind k) : kind(k) {}
  Kind kind;
};

// A collider while it is in the world.
struct ColliderState : Entry {
  ColliderState() : Entry(Kind::Collider) {}

  Collider* owner = nullptr;
  WorldImpl* world = nullptr;
  std::uint64_t id = 0;       // per world, in the order colliders joined; orders trigger calls
  BodyState* body = nullptr;  // body it moves with; nullptr when static
  std::size_t index = 0;      // slot in WorldImpl::colliders_
  bool trigger = false;       // as it joined; the collider's flag may change before it leaves

  std::unique_ptr<btCollisionShape> ownShape;
  std::shared_ptr<MeshShape> mesh;
  btCollisionShape* shape = nullptr;  // in use; nullptr when the geometry is empty
  Vec3 shapeScale = Vec3::One();      // scale the shape was built for
  Vec3 offset;                        // scaled centre, in the collider object's frame
  bool meshWarned = false;

  // Own collision object for static colliders and for triggers (also those on bodies).
  std::unique_ptr<btCollisionObject> object;
  // Static and triggers: world pose of the object as last synced. Solid parts of a body: pose
  // of the object in the body's frame, scale included.
  Pose pose;
};

// A rigid body while it is in the world.
struct BodyState : Entry {
  BodyState() : Entry(Kind::Body) {}

  RigidBody* owner = nullptr;
  WorldImpl* world = nullptr;
  std::size_t index = 0;  // slot in WorldImpl::bodies_
  int filterId = 0;       // user index shared with its triggers so they never pair with it

  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderState*> solids;    // in the order they joined
  std::vector<ColliderState*> children;  // the shape's parts: compound child i, or the one shape
  std::vector<ColliderState*> triggers;
  bool shapeDirty = true;
  bool inBullet = false;
  bool kinematic = false;  // as currently set up in Bullet
  bool wasAwake = true;    // for the last write-back of a body falling asleep

  std::uint64_t inBox = 0;  // the last BodiesInBox query that found it
  Pose pose;                // object's world pose as last synced or written back
  Vec3 pendingAngularAcceleration;
  bool hasPendingAngular = false;
};

class WorldImpl {
 public:
  WorldImpl(Scene& scene, PhysicsWorld& owner);
  ~WorldImpl();
  WorldImpl(const WorldImpl&) = delete;
  WorldImpl& operator=(const WorldImpl&) = delete;

  static WorldImpl& Of(Scene& scene);

  // Component hooks.
  static void ColliderEnabled(Collider& c);
  static void ColliderDisabled(Collider& c);
  static void ColliderChanged(Collider& c);
  static void BodyEnabled(RigidBody& rb);
  static void BodyDisabled(RigidBody& rb);
  static void BodyDestroyed(RigidBody& rb);
  // Re-applies the body's settings; `rebuild` when its shape must be made again (centre of
  // mass moved). A kinematic switch is noticed on its own.
  static void BodySettingsChanged(RigidBody& rb, bool rebuild);
  static void MaterialChanged(Collider& c);
  static void ApplyDamping(BodyState& b);
  static void ApplyFactors(BodyState& b);
  static void ApplyGravity(BodyState& b);
  static void ApplyActivation(BodyState& b);
  static void ApplyCcd(BodyState& b);
  static Vec3 BodyComWorld(const BodyState& b);
  // The Bullet body of a body in the world, nullptr while it is out: for platform code that
  // drives a body with forces of its own (the vehicle layer's wheels).
  static btRigidBody* BulletBodyOf(const RigidBody& rb);

  Scene& scene() const { return *scene_; }
  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  void Step(float dt);
  void SyncTransforms();
  // Closest hit from `from` to `to`; parts of `ignore` are never hit.
  bool Cast(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask, bool hitTriggers,
            const RigidBody* ignore = nullptr);
  // Closest hit among the parts of `bodies` only.
  bool CastBodies(Vec3 from, Vec3 to, RaycastHit& hit, std::uint32_t layerMask,
                  std::span<const RigidBody* const> bodies);
  void BodiesInBox(Vec3 lo, Vec3 hi, std::span<const RigidBody* const> among,
                   std::vector<const RigidBody*>& out);
  // Short casts go through the static meshes' grid when nothing else is in their way; off, every
  // cast takes Bullet's ray test (to compare the two).
  void SetSurfaceCasts(bool on) { surfaceCasts_ = on; }
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const { return (layerCollides_[a] >> b & 1u) != 0; }
  std::size_t bodyCount() const { return bodies_.size(); }
  std::size_t colliderCount() const { return colliders_.size(); }
  std::uint64_t bodyContactCount() const { return bodyContacts_; }
  void SetContactListener(ContactListener listener) { contactListener_ = std::move(listener); }

  btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }

 private:
  // Membership.
  static RigidBody* FindBodyFor(Object& object);
  void AttachToBody(Collider& c, BodyState& b, std::uint64_t id);
  void AddStatic(Collider& c, std::uint64_t id);
  ColliderState& NewColliderState(Collider& c, std::uint64_t id);
  // Takes a collider out; `rebuild` false when its body is leaving as well.
  void RemoveCollider(ColliderState& s, bool rebuild);
  void AddBody(RigidBody& rb);
  void RemoveBody(BodyState& b);
  static void Rehome(Collider& c, std::uint64_t keepId);

  // Shapes.
  bool BuildShape(ColliderState& s, Vec3 scale);
  std::shared_ptr<MeshShape> MeshFor(const std::shared_ptr<const MeshData>& data);
  void RebuildBody(BodyState& b);
  // Takes the body out of Bullet with an empty shape until the next FlushDirty.
  void DetachShape(BodyState& b);
  void FlushDirty();
  void SetupBodyMass(BodyState& b);
  void ReaddBody(BodyState& b);
  void AddObject(ColliderState& s);
  // A static solid came, went or moved: the surface grid is out of date.
  void StaticsChanged(const ColliderState& s) {
    if (!s.body && !s.trigger) ++staticsVersion_;
  }
  bool CastOnSurfaces(const btVector3& from, const btVector3& to,
                      btCollisionWorld::RayResultCallback& cb);
  // A body made of boxes alone is cast against here, in closed form, instead of by Bullet's
  // iterative convex cast; false, with `cb` untouched, for any other body and for a segment
  // that starts inside one of its boxes.
  static bool CastBoxes(const BodyState& s, const btVector3& origin, const btVector3& along,
                        btCollisionWorld::RayResultCallback& cb);
  // The bounds of the bodies in Bullet as its broadphase holds them, read into one short array
  // after anything moved them (and, past sixteen bodies, sorted along x): a cast or a box asks
  // this instead of each body in turn or Bullet's trees, which hold every static of the level.
  struct BodyBounds {
    btVector3 lo, hi;
    btBroadphaseProxy* proxy;
    BodyState* state;
  };
  // The bodies whose bounds may meet the box from `lo` to `hi`: all that do, and a few that
  // only share its stretch along x.
  std::span<const BodyBounds> BodiesAlongX(const btVector3& lo, const btVector3& hi);
  // Bullet's bounds of some body may have changed: a step, a body in or out, a body moved.
  void BodyBoundsMoved() { ++bodyBoundsVersion_; }

  // Step parts.
  void MigrateForeign();
  void SyncAll();
  void SyncBody(BodyState& b);
  void SyncCollider(ColliderState& s);
  void WriteBack();
  void FollowBodies();
  void CollectTriggerPairs();
  void DispatchTriggers();
  void CountBodyContacts();

  Scene* scene_;
  PhysicsWorld* owner_;
  Vec3 gravity_{0, -9.81f, 0};

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;

  std::vector<std::unique_ptr<BodyState>> bodies_;
  std::vector<std::unique_ptr<ColliderState>> colliders_;
  std::uint64_t nextColliderId_ = 1;
  int nextFilterId_ = 1;
  bool anyBodyDirty_ = false;
  bool stepping_ = false;
  // A moving body touching another moving body, or (while someone listens) a static collider:
  // this step's pairs (sorted) and the last step's; how many began between two moving bodies.
  using TouchPair = std::pair<const void*, const void*>;
  std::vector<TouchPair> touching_, touchingBefore_, begun_;
  std::uint64_t bodyContacts_ = 0;
  SurfaceGrid surfaces_;
  std::uint64_t staticsVersion_ = 1, surfacesBuiltFor_ = 0;
  bool surfaceCasts_ = true;
  std::vector<BodyBounds> bodyBounds_;
  float widestBody_ = 0;   // along x, among bodyBounds_
  bool unsorted_ = false;  // some bounds are not finite
  std::uint64_t bodyBoundsVersion_ = 1, bodyBoundsBuiltFor_ = 0;
  std::uint64_t boxQueries_ = 0;  // BodiesInBox marks what it found with its number
  // Bit b of entry a: layers a and b touch.
  std::array<std::uint32_t, 32> layerCollides_ = FilledLayerMatrix();
  ContactListener contactListener_;

  // Looked up by address only, never iterated.
  std::unordered_map<const MeshData*, std::weak_ptr<MeshShape>> meshes_;

  // Overlaps with a trigger, as (lower id, higher id), sorted; this step's and the last's.
  struct Pair {
    std::uint64_t lo, hi;
    ColliderState* a;  // the collider with id `lo`
    ColliderState* b;
    bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
    bool operator==(const Pair& o) const { return lo == o.lo && hi == o.hi; }
  };
  struct TriggerEvent {
    ComponentRef<Collider> trigger, other;
    std::uint64_t triggerId, otherId;
    ComponentRef<RigidBody> triggerBody, otherBody;
  };
  std::vector<Pair> pairs_;
  std::vector<Pair> lastPairs_;
  std::vector<TriggerEvent> events_;
  std::vector<RigidBody*> migrateBodies_;
  std::vector<Collider*> migrateColliders_;
  std::vector<Collider*> rehome_;
};

}  // namespace gridline::physics_detail
