#pragma once

// Private to src/platform/physics (and the benches that compare it with bare Bullet).

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace gridline::physics_detail {

// A moving body's leaf in the broadphase tree runs ahead of it by a quarter of its size the way
// it moves (Bullet counts in halves of its size), so it is refitted, and its pairs looked for,
// every few steps instead of every step: a car's refits were 3 % of a race. Pairs are found a
// little earlier; contacts are the narrow phase's, as before.
inline void SetUpBroadphase(btDbvtBroadphase& broadphase) {
  broadphase.setVelocityPrediction(0.5f);
}

}  // namespace gridline::physics_detail
