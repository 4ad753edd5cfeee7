#pragma once

#include <cstdint>

namespace gridline {

// Layer masks for casts: bit i set means colliders on layer i may be hit. Layer 2
// (kIgnoreRaycastLayer) is never hit, whatever the mask says.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

constexpr std::uint32_t LayerBit(int layer) {
  return 1u << static_cast<unsigned>(layer);
}

}  // namespace gridline
