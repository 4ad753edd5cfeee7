#pragma once

#include <string>

#include "platform/graphics/color.hpp"
#include "platform/vehicle/vehicle_settings.hpp"

namespace gridline {

// One car template of the carousel, as content/cars.json describes it. Its place in the file
// is its car index N (profile keys, carousel, grid).
struct CarSpec {
  std::string name;         // template name, letters, digits, '_' and '-' only ("Hornet")
  std::string displayName;  // shown on the board and the label ("Hornet GT")
  int price = 0;            // credits; the starter cars cost nothing
  Color color;              // body paint
  VehicleSettings vehicle;
  VehicleGeometry geometry;
};

}  // namespace gridline
