#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/vec3.hpp"

namespace gridline {

// Ids bucketed by horizontal position (x, z) in square cells, so "what is near this point"
// looks at a few cells instead of everything. Used while a track's layout is derived.
class XzGrid {
 public:
  explicit XzGrid(float cell) : cell_(cell) {}

  void Insert(Vec3 position, std::uint32_t id) {
    cells_[Key(Cell(position.x), Cell(position.z))].push_back(id);
  }

  // Calls visit(id) for every id inserted within `radius` of `position` horizontally, and for
  // some a little further (those in the same cells); each once.
  template <class Visit>
  void ForEachNear(Vec3 position, float radius, Visit visit) const {
    const std::int64_t x0 = Cell(position.x - radius), x1 = Cell(position.x + radius);
    const std::int64_t z0 = Cell(position.z - radius), z1 = Cell(position.z + radius);
    for (std::int64_t x = x0; x <= x1; ++x) {
      for (std::int64_t z = z0; z <= z1; ++z) {
        const auto it = cells_.find(Key(x, z));
        if (it == cells_.end()) continue;
        for (std::uint32_t id : it->second)
          visit(id);
      }
    }
  }

 private:
  std::int64_t Cell(float v) const { return static_cast<std::int64_t>(std::floor(v / cell_)); }
  static std::uint64_t Key(std::int64_t x, std::int64_t z) {
    return (static_cast<std::uint64_t>(x) << 32) ^ (static_cast<std::uint64_t>(z) & 0xFFFFFFFFu);
  }

  float cell_;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> cells_;
};

}  // namespace gridline
