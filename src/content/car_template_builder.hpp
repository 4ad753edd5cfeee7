#pragma once

#include "content/car_spec.hpp"

namespace gridline {

class Object;
class Scene;

// Builds a car template from its spec: the drivable tree from BuildVehicle, named after the
// template, plus a painted "Body", the floating label "Name" with its 3D text "New Text" (the
// display name until the race writes the driver's name), and "ViewPoint", 0.1 m ahead of the
// nose at mid body height: the AI's probe origin, which the follow camera also tracks. The race
// adds its own components to copies.
Object& BuildCarTemplate(Scene& scene, const CarSpec& spec, Object* parent = nullptr);

}  // namespace gridline
