#pragma once

#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// A Catmull-Rom curve through a list of waypoint objects.
class SplinePath : public Behaviour<SplinePath> {
 public:
  int steps = 5;                 // interior points per segment; a segment adds steps + 1 points
  bool loop = true;              // the last waypoint joins the first
  Color color = Color::White();  // of the debug line
  std::vector<ObjectRef> path;   // control points
  std::vector<Vec3> sequence;    // the computed curve

  // A plain path has its curve ready as soon as it exists.
  void Awake() override { FillSequence(); }
  void RemapRefs(const RefRemap& remap) override { remap(path); }

  // Recomputes `sequence` from `path`, `steps` and `loop`.
  void FillSequence();
};

}  // namespace gridline
