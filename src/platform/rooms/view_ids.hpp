#pragma once

#include <cstdint>

namespace gridline {

// A networked object's view id is chosen by its owner from a range of its own, so it needs no
// round trip to the server: actor n owns n × 1000 + 1 … n × 1000 + 999.
inline constexpr std::uint32_t kViewsPerActor = 1000;

inline std::uint32_t ViewOwner(std::uint32_t viewId) {
  return viewId / kViewsPerActor;
}

inline std::uint32_t FirstViewOf(std::uint32_t actor) {
  return actor * kViewsPerActor + 1;
}

}  // namespace gridline
