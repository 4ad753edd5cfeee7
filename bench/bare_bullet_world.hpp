#pragma once

#include <btBulletDynamicsCommon.h>

namespace gridline::bench {

// A bare Bullet world configured as ours is (default collision configuration, dbvt broadphase,
// sequential impulse solver): the baseline the benches compare our layer against.
struct BareBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace gridline::bench
