#pragma once

#include "content/car_catalog.hpp"

namespace gridline {

class Scene;

// The garage shell "selectCars": the showroom floor and turntable, the carousel root "Slider"
// the garage controller drives, the car templates in carousel order under the inactive root
// "CarTemplates" (for the car holder to keep), and the garage captions under "/Canvas".
void BuildGarageScene(Scene& scene, const CarCatalog& cars);

}  // namespace gridline
