#pragma once

// Private to src/platform/physics: poses of scene objects as the physics side tracks them.

#include "platform/physics/detail/bullet_convert.hpp"
#include "platform/physics/detail/world_impl.hpp"
#include "platform/scene/object.hpp"

namespace gridline::physics_detail {

inline Pose WorldPoseOf(const Object& o) {
  const Transform& t = o.transform();
  const WorldPose w = t.worldPose();
  return {w.position, w.rotation, w.scale, t.chainVersion(), true};
}

// Pose of `o` in the frame of its ancestor `top`: top's position and rotation are the origin,
// top's world scale (`topScale`) still applies. Same arithmetic as Transform::worldPose, so an
// unchanged hierarchy gives the same bits. Invalid when `o` is no longer under `top`.
inline Pose RelativePose(const Object& o, const Object& top, Vec3 topScale) {
  if (&o == &top) return {Vec3{}, Quat{}, topScale, 0, true};
  const Object* parent = o.parent();
  if (!parent) return {};
  const Pose up = RelativePose(*parent, top, topScale);
  if (!up.valid) return up;
  const Transform& t = o.transform();
  return {up.position + up.rotation * Scale(up.scale, t.localPosition()),
          up.rotation * t.localRotation(), Scale(up.scale, t.localScale()), 0, true};
}

// Where Bullet puts a collider whose object is at `objectPose`, `offset` being its scaled centre.
inline btTransform ColliderWorldTransform(const Pose& objectPose, Vec3 offset) {
  return ToBt(objectPose.position + objectPose.rotation * offset, objectPose.rotation);
}

inline bool SamePlace(const Pose& a, const Pose& b) {
  return a.position == b.position && a.rotation == b.rotation && a.scale == b.scale;
}

}  // namespace gridline::physics_detail
