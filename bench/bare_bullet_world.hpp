#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/physics/detail/broadphase.hpp"

namespace gridline::bench {

// A bare Bullet world configured as ours is (default collision configuration, dbvt broadphase
// set up as ours, sequential impulse solver): the baseline the benches compare our layer
// against.
struct BareBulletWorld {
  BareBulletWorld() { physics_detail::SetUpBroadphase(broadphase); }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace gridline::bench
