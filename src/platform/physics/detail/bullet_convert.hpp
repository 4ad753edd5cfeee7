/*
 * Copies components one for one between the two sets of types, with no change of axes or units.
 */
#pragma once

// Private to src/platform/physics: conversions between our math types and Bullet's.

#include <btBulletDynamicsCommon.h>

#include "platform/math/quat.hpp"
#include "platform/math/vec3.hpp"

namespace gridline::physics_detail {

inline btVector3 ToBt(Vec3 v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
// btTransform takes the rotation first, the reverse of the parameters here, and holds no scale
// from them.
inline btTransform ToBt(Vec3 position, Quat rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

}  // namespace gridline::physics_detail
