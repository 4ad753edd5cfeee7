#pragma once

#include "content/car_catalog.hpp"

namespace gridline {

class Scene;

// The application's car holder: a root "CarHolder" whose CarHolder component lists the race
// templates, kept under the hidden child "CarTemplates" in catalogue order. Each template is
// BuildCarTemplate's car carrying every component a race car needs (lap counter, both trackers,
// the AI driver with its motor mapping and wheel animation, smoothing, respawn and the input
// bridge), so a copy can race at once. The first holder built serves the whole run; later ones
// remove themselves.
void BuildCarHolder(Scene& scene, const CarCatalog& cars);

}  // namespace gridline
