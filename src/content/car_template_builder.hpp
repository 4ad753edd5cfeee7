#pragma once

#include "content/car_spec.hpp"

namespace gridline {

class Object;
class Scene;

// Builds a car template from its spec: the drivable tree from BuildVehicle, named after the
// template, plus
// - "Body", the painted shell (car_meshes.hpp) scaled to the body box, with its "Glass",
//   "HeadLamps", "TailLamps" and "Trim" (bumpers, a rear wing on the dearer low cars);
// - "TyreFL" ... "TyreRR", the drawn wheels (with "Rim" and "Rim/Hub"), which the body's
//   WheelVisuals sets on the wheel colliders every frame; none of these parts has a collider;
// - the floating label "Name" with its 3D text "New Text" (the display name until the race
//   writes the driver's name);
// - "ViewPoint", 0.1 m ahead of the nose at mid body height: the AI's probe origin, which the
//   follow camera also tracks.
// The race adds its own components to copies.
Object& BuildCarTemplate(Scene& scene, const CarSpec& spec, Object* parent = nullptr);

}  // namespace gridline
