#pragma once

#include <vector>

#include "platform/math/vec3.hpp"
#include "platform/scene/component.hpp"

namespace gridline {

// A small map of the track in a corner of the race screen, with a dot for every car: the
// player's larger and yellow. Drawn through the interface recorder, so it costs nothing when
// nobody looks.
class Minimap : public Behaviour<Minimap> {
 public:
  std::vector<Vec3> outline;  // the lap's centre line (m, world), in driving order
  float side = 0.26f;         // the map's side, as a share of the screen height
  float top = 0.17f;          // its top edge, as a share of the screen height

  void OnGUI() override;
};

}  // namespace gridline
