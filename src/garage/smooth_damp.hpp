#pragma once

#include "platform/math/vec3.hpp"

namespace gridline {

struct DampedStep {
  Vec3 position;
  Vec3 velocity;
};

// One step of a critically damped spring pulling `current` (moving at `velocity`) towards
// `target`. `smoothTime` (s) is the spring's time scale: from rest it closes about 60% of the
// gap in smoothTime and 98% in three, never passing the target. The step is the exact
// solution for a target that holds still during it, so the path does not depend on the frame
// rate. A step that would carry past the target stops on it. deltaTime <= 0 changes nothing;
// smoothTime <= 0 jumps to the target.
DampedStep SmoothDamp(Vec3 current, Vec3 velocity, Vec3 target, float smoothTime, float deltaTime);

}  // namespace gridline
