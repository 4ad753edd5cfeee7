#pragma once

#include "content/car_catalog.hpp"
#include "platform/audio/audio_clip.hpp"

namespace gridline {

class Scene;

struct GarageSounds {
  AudioClipPtr music;  // played in a loop by "Music"
  AudioClipPtr coin;   // credits gained
  AudioClipPtr click;  // every button
};

// The garage "selectCars": the showroom floor and turntable, the carousel root "Slider" with
// the garage controller (SlideMenu) and its objects wired, the car holder with the templates in
// carousel order (see BuildCarHolder), the captions, bars, buttons and the credits panel under
// "/Canvas", and "Music".
void BuildGarageScene(Scene& scene, const CarCatalog& cars, const GarageSounds& sounds = {});

}  // namespace gridline
