/*
 * Derives world poses from local values along the parent chain and caches them by version. Each
 * local setter ends in Touch, which takes a new number from the engine, and worldPose reuses its
 * cached pose while the chain's highest number stays the same. The world setters convert into the
 * parent's space and go through the local setters.
 */
#include "platform/scene/transform.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"

namespace gridline {
namespace {
// An axis scaled to zero cannot be undone, so it gives 0 instead of infinity or NaN: (6, 4, 2) by
// (2, 0, 1) is (3, 0, 2).
Vec3 SafeDivide(Vec3 v, Vec3 s) {
  auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
}  // namespace

Transform* Transform::parent() const {
  Object* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(Quat r) {
  localRotation_ = NormalizedQuat(r);
  Touch();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

void Transform::Touch() {
  version_ = owner_->engine().NextTransformVersion();
}

std::uint64_t Transform::chainVersion() const {
  std::uint64_t v = version_;
  for (const Transform* p = parent(); p; p = p->parent())
    v = std::max(v, p->version_);
  return v;
}

WorldPose Transform::worldPose() const {
  // Collect the chain root-first without allocating: depth is small, recursion is fine.
  const Transform* p = parent();
  // A root's world pose is its local one, so it needs no cache.
  if (!p) return {localPosition_, localRotation_, localScale_};
  const std::uint64_t now = chainVersion();
  if (now == worldFor_) return world_;
  const WorldPose up = p->worldPose();
  // With an unrotated parent at x = 10 and scale 2, a local x of 3 lands at 10 + 2 * 3 = 16.
  world_ = {up.position + up.rotation * Scale(up.scale, localPosition_),
            up.rotation * localRotation_, Scale(up.scale, localScale_)};
  worldFor_ = now;
  return world_;
}

void Transform::SetPosition(Vec3 world) {
  const Transform* p = parent();
  SetLocalPosition(p ? p->InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  const Transform* p = parent();
  // World is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(p ? Inverse(p->rotation()) * world : world);
}

void Transform::SetPositionAndRotation(Vec3 world, Quat worldRotation) {
  SetPosition(world);
  SetRotation(worldRotation);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  const WorldPose w = worldPose();
  return w.position + w.rotation * Scale(w.scale, local);
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  const WorldPose w = worldPose();
  return SafeDivide(Inverse(w.rotation) * (world - w.position), w.scale);
}

void Transform::LookAt(Vec3 worldTarget, Vec3 up) {
  const Vec3 d = worldTarget - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (SqrMagnitude(d) > 0) SetRotation(Quat::LookRotation(d, up));
}

}  // namespace gridline
