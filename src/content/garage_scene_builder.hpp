#pragma once

#include "content/car_catalog.hpp"
#include "platform/audio/audio_clip.hpp"

namespace gridline {

class Scene;

// The garage shell "selectCars": the showroom floor and turntable, the carousel root "Slider"
// the garage controller drives, the car holder with the templates in carousel order (see
// BuildCarHolder), the garage captions under "/Canvas", and "Music" playing `music` in a loop.
void BuildGarageScene(Scene& scene, const CarCatalog& cars, AudioClipPtr music = nullptr);

}  // namespace gridline
