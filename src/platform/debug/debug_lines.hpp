#pragma once

#include <vector>

#include "platform/graphics/color.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

// Colours the debug overlays use, so a line reads the same in every overlay.
namespace debug_colors {
inline constexpr Color kGreen{0, 1, 0, 1};
inline constexpr Color kCyan{0, 1, 1, 1};
inline constexpr Color kMagenta{1, 0, 1, 1};
}  // namespace debug_colors

struct DebugLine {
  Vec3 from;
  Vec3 to;
  Color color;
};

struct DebugSphere {
  Vec3 centre;
  float radius = 0;
  Color color;
};

// The debug shapes drawn during one frame, in world space. The engine owns one and clears it
// at the start of every frame, so what is recorded after a frame is exactly what that frame
// drew; a window renderer draws it, tests read it. Off by default: while `enabled` is false
// the Draw calls record nothing, and overlays check the flag before doing any work.
class DebugLines {
 public:
  bool enabled = false;

  void DrawLine(Vec3 from, Vec3 to, Color color) {
    if (enabled) lines_.push_back({from, to, color});
  }
  void DrawWireSphere(Vec3 centre, float radius, Color color) {
    if (enabled) spheres_.push_back({centre, radius, color});
  }

  const std::vector<DebugLine>& lines() const { return lines_; }
  const std::vector<DebugSphere>& spheres() const { return spheres_; }
  // Keeps the storage, so a steady overlay allocates nothing frame after frame.
  void Clear() {
    lines_.clear();
    spheres_.clear();
  }

 private:
  std::vector<DebugLine> lines_;
  std::vector<DebugSphere> spheres_;
};

}  // namespace gridline
