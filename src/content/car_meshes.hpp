#pragma once

#include <memory>

#include "platform/geometry/mesh_data.hpp"
#include "platform/vehicle/vehicle_settings.hpp"

namespace gridline {

// The drawn shape of a car, built from its geometry. Draw-only: the car's one solid part stays
// the body box of its physics.
//
// Every body part is in the body box's unit space, as UnitBoxMesh is: x and z from -0.5 to 0.5
// (z forward), y from 0 at the box's underside to 1 at its top. The part's object takes the
// box's size as its scale, so one style's parts serve every car of that style.
enum class CarStyle {
  Sport,   // low: long raked windscreen, fastback
  Saloon,  // middling: a roof over both rows
  Tall,    // high: upright glass, long roof, blunt tail
};

// From the body's height: what the box says the car is.
CarStyle StyleOf(const VehicleGeometry& geometry);

struct CarBodyMeshes {
  // Paint: the lower body (sloped nose and tail, arches over this car's wheels) and the cabin.
  // Its own per car, because the arches follow the wheels.
  std::shared_ptr<const MeshData> body;
  std::shared_ptr<const MeshData> glass;      // windscreen, rear window and side windows
  std::shared_ptr<const MeshData> headLamps;  // two, on the nose
  std::shared_ptr<const MeshData> tailLamps;  // two, on the tail
  std::shared_ptr<const MeshData> trim;       // bumpers, and the rear wing when asked for
};

// `wing`: a rear wing on the tail deck. The parts other than `body` are built once per style.
CarBodyMeshes BuildCarBodyMeshes(const VehicleGeometry& geometry, bool wing);

// Wheel parts, shared by every car: centred on the axle (x), 1 across and 1 wide; a wheel's
// object scales them to its tyre's width and diameter. The rim and hub sit on the +x face:
// turn them half round for a wheel on the left.
std::shared_ptr<const MeshData> TyreMesh();
std::shared_ptr<const MeshData> RimMesh();
std::shared_ptr<const MeshData> HubMesh();
// m, the drawn tyre's width for a wheel of `radius` m.
float TyreWidth(float radius);

}  // namespace gridline
