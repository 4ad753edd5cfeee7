#pragma once

namespace gridline {

// Surface of a collider. The solver uses dynamicFriction and bounciness (Bullet multiplies the
// values of the two touching surfaces); game code such as tyre models reads all three.
struct PhysicsMaterial {
  float staticFriction = 0.6f;
  float dynamicFriction = 0.6f;
  float bounciness = 0.0f;  // 0: no bounce, 1: elastic
};

}  // namespace gridline
