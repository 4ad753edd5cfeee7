/*
 * Forwards a scene's physics calls to the WorldImpl it owns, which holds the Bullet side. Raycast
 * turns its direction and length into an end point, so it shares WorldImpl::Cast with the Linecast
 * that searches the whole world. The Linecast over a list of bodies goes to CastBodies instead.
 */
#include "platform/physics/physics_world.hpp"

#include <algorithm>

#include "platform/debug/assert.hpp"
#include "platform/physics/detail/world_impl.hpp"

namespace gridline {
namespace {
// Longer rays lose too much float precision to be worth casting.
constexpr float kMaxCastDistance = 1e5f;  // m
}  // namespace

// WorldImpl receives *this before impl_ is set, so its constructor must not call back through this
// object.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : impl_(std::make_unique<physics_detail::WorldImpl>(scene, *this)) {}

// Defaulted here because the unique_ptr needs the complete WorldImpl to delete it, and the header
// only declares that type.
PhysicsWorld::~PhysicsWorld() = default;

Scene& PhysicsWorld::scene() const {
  return impl_->scene();
}
Vec3 PhysicsWorld::gravity() const {
  return impl_->gravity();
}
void PhysicsWorld::SetGravity(Vec3 gravity) {
  impl_->SetGravity(gravity);
}
void PhysicsWorld::Step(float dt) {
  impl_->Step(dt);
}
void PhysicsWorld::SyncTransforms() {
  impl_->SyncTransforms();
}
void PhysicsWorld::SetSurfaceCasts(bool on) {
  impl_->SetSurfaceCasts(on);
}
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  impl_->IgnoreLayerCollision(a, b, ignore);
}
bool PhysicsWorld::LayersCollide(int a, int b) const {
  // The layers index a 32-entry array and shift a 32-bit word, so anything outside that range is
  // undefined behaviour.
  GRIDLINE_ASSERT(a >= 0 && a < 32 && b >= 0 && b < 32, "layers are 0 to 31");
  return impl_->LayersCollide(a, b);
}
std::size_t PhysicsWorld::bodyCount() const {
  return impl_->bodyCount();
}
std::size_t PhysicsWorld::colliderCount() const {
  return impl_->colliderCount();
}
std::uint64_t PhysicsWorld::bodyContactCount() const {
  return impl_->bodyContactCount();
}

void PhysicsWorld::SetContactListener(ContactListener listener) {
  impl_->SetContactListener(std::move(listener));
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           std::uint32_t layerMask, bool hitTriggers) {
  const Vec3 d = Normalized(direction);
  // Written as !(maxDistance > 0) so that NaN is turned down along with zero and negative lengths.
  if (SqrMagnitude(d) == 0 || !(maxDistance > 0)) return false;
  // An infinite maxDistance becomes 1e5 here, which keeps the end point finite.
  const float distance = std::min(maxDistance, kMaxCastDistance);
  return impl_->Cast(origin, origin + d * distance, hit, layerMask, hitTriggers);
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, std::uint32_t layerMask,
                            bool hitTriggers, const RigidBody* ignore) {
  // A segment of no length has no direction to cast along, so it counts as a miss.
  if (start == end) return false;
  return impl_->Cast(start, end, hit, layerMask, hitTriggers, ignore);
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit,
                            std::span<const RigidBody* const> bodies, std::uint32_t layerMask) {
  return impl_->CastBodies(start, end, hit, layerMask, bodies);
}

void PhysicsWorld::BodiesInBox(Vec3 lo, Vec3 hi, std::span<const RigidBody* const> among,
                               std::vector<const RigidBody*>& out) {
  impl_->BodiesInBox(lo, hi, among, out);
}

}  // namespace gridline
