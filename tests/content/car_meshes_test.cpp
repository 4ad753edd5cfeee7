// The drawn cars: closed solids wound outward, few triangles, inside the body box and clear of
// the wheels; shared where the style allows.

#include "content/car_meshes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/shipped_content.hpp"
#include "support/mesh_check.hpp"

namespace gridline {
namespace {

using testing::ExpectClosedSolids;
using testing::ShippedContent;

constexpr std::size_t kMostBodyTriangles = 400;  // per car, wheels apart

// Adds up the five meshes that BuildCarBodyMeshes returns. Tyre, rim and hub are built separately
// and have a limit of their own further down.
std::size_t Triangles(const CarBodyMeshes& m) {
  return m.body->triangleCount() + m.glass->triangleCount() + m.headLamps->triangleCount() +
         m.tailLamps->triangleCount() + m.trim->triangleCount();
}

TEST(CarMeshes, EveryShippedCarIsClosedOutwardAndSmall) {
  ASSERT_TRUE(ShippedContent());
  for (const CarSpec& spec : ShippedContent()->cars.cars) {
    for (const bool wing : {false, true}) {
      SCOPED_TRACE(spec.name + (wing ? " with wing" : ""));
      const CarBodyMeshes m = BuildCarBodyMeshes(spec.geometry, wing);
      ExpectClosedSolids(*m.body, "body");
      ExpectClosedSolids(*m.glass, "glass");
      ExpectClosedSolids(*m.headLamps, "head lamps");
      ExpectClosedSolids(*m.tailLamps, "tail lamps");
      ExpectClosedSolids(*m.trim, "trim");
      // Lower body and cabin; four panes; two lamps each end.
      EXPECT_EQ(testing::MeshParts(*m.body).size(), 2u);
      EXPECT_EQ(testing::MeshParts(*m.glass).size(), 4u);
      EXPECT_EQ(testing::MeshParts(*m.headLamps).size(), 2u);
      EXPECT_EQ(testing::MeshParts(*m.tailLamps).size(), 2u);
      // The trim has two solids without the wing, and the wing adds three more.
      EXPECT_EQ(testing::MeshParts(*m.trim).size(), wing ? 5u : 2u);
      EXPECT_LT(Triangles(m), kMostBodyTriangles);
    }
  }
}

TEST(CarMeshes, StayInsideTheBodyBox) {
  // Unit space: the lamps and bumpers may stand a hair proud of the box's ends.
  constexpr float kProud = 0.02f;
  for (const CarSpec& spec : ShippedContent()->cars.cars) {
    SCOPED_TRACE(spec.name);
    // Built with the wing, so that its extra parts are held to the box as well.
    const CarBodyMeshes m = BuildCarBodyMeshes(spec.geometry, true);
    for (const auto* mesh :
         {m.body.get(), m.glass.get(), m.headLamps.get(), m.tailLamps.get(), m.trim.get()}) {
      for (const Vec3& v : mesh->vertices) {
        // In unit space x and z are centred and run from -0.5 to 0.5, while y starts at 0 on the
        // box's floor and ends at 1. Only x and z get the small allowance.
        EXPECT_LE(std::abs(v.x), 0.5f + kProud);
        EXPECT_LE(std::abs(v.z), 0.5f + kProud);
        EXPECT_GE(v.y, 0);
        EXPECT_LE(v.y, 1);
      }
    }
  }
}

// The arches: no corner of the body hangs inside a wheel at rest, so the tyres show whole.
TEST(CarMeshes, ArchesClearTheWheelsAtRest) {
  for (const CarSpec& spec : ShippedContent()->cars.cars) {
    SCOPED_TRACE(spec.name);
    const VehicleGeometry& g = spec.geometry;
    const CarBodyMeshes m = BuildCarBodyMeshes(g, false);
    // The middle of the box's floor, because unit y counts from the floor and not from the centre.
    // A centre height of 0.8 and a body height of 0.9 give 0.8 - 0.45 = 0.35.
    const Vec3 base = g.bodyCenter - Vec3{0, g.bodySize.y * 0.5f, 0};
    for (const Vec3& u : m.body->vertices) {
      // Car space, m.
      const Vec3 v = base + Vec3{u.x * g.bodySize.x, u.y * g.bodySize.y, u.z * g.bodySize.z};
      // The axles lie half a wheelbase either side of z = 0, so a wheelbase of 2.6 puts them at
      // 1.3 and -1.3.
      for (const float axle : {g.wheelBase * 0.5f, -g.wheelBase * 0.5f}) {
        const float dz = v.z - axle, dy = v.y - g.wheelHeight;
        // Distance is measured in the side view only. Ignoring x treats the wheel as if it ran the
        // full width of the car, which is stricter than its real width.
        EXPECT_GE(std::hypot(dz, dy), g.wheelRadius)
            << "a corner at z " << v.z << ", y " << v.y << " is inside the wheel at " << axle;
      }
    }
  }
}

TEST(CarMeshes, StylesFollowTheBodysHeightAndShareTheirParts) {
  struct Case {
    float height;
    CarStyle style;
  };
  // The pairs 0.89 and 0.9, and 1.1 and 1.2, sit on either side of a change of style. The exact
  // point between 1.1 and 1.2 is left open.
  for (const Case c :
       {Case{0.78f, CarStyle::Sport}, Case{0.89f, CarStyle::Sport}, Case{0.9f, CarStyle::Saloon},
        Case{1.1f, CarStyle::Saloon}, Case{1.2f, CarStyle::Tall}, Case{1.5f, CarStyle::Tall}}) {
    VehicleGeometry g;
    g.bodySize.y = c.height;
    EXPECT_EQ(StyleOf(g), c.style) << c.height;
  }
  VehicleGeometry a, b;
  // Same height as `a`, hence the same style, but a different width, length and wheelbase. The
  // comparisons below are of pointers, so equal means one shared mesh and not merely equal shapes.
  b.bodySize = {1.9f, a.bodySize.y, 4.6f};
  b.wheelBase = 2.9f;
  const CarBodyMeshes ma = BuildCarBodyMeshes(a, false), mb = BuildCarBodyMeshes(b, false);
  EXPECT_NE(ma.body, mb.body) << "the arches are each car's own";
  EXPECT_EQ(ma.glass, mb.glass);
  EXPECT_EQ(ma.headLamps, mb.headLamps);
  EXPECT_EQ(ma.trim, mb.trim);
  EXPECT_NE(ma.trim, BuildCarBodyMeshes(a, true).trim) << "the wing is on a trim of its own";
}

TEST(CarMeshes, WheelPartsAreClosedRoundTheAxleAndSharedByAll) {
  ExpectClosedSolids(*TyreMesh(), "tyre");
  ExpectClosedSolids(*RimMesh(), "rim");
  ExpectClosedSolids(*HubMesh(), "hub");
  EXPECT_EQ(TyreMesh(), TyreMesh());
  float tyreFace = 0;
  for (const Vec3& v : TyreMesh()->vertices) {
    // The axle runs along x, so the radius is measured across y and z. Half a unit of radius makes
    // the wheel 1 across.
    EXPECT_LE(std::hypot(v.y, v.z), 0.5f + 1e-5f) << "1 across";
    EXPECT_LE(std::abs(v.x), 0.5f + 1e-5f) << "1 wide";
    tyreFace = std::max(tyreFace, v.x);
  }
  // The rim and hub show on the outer face.
  for (const auto& part : {RimMesh(), HubMesh()}) {
    float out = 0;
    for (const Vec3& v : part->vertices)
      out = std::max(out, v.x);
    // The outer face is the one towards positive x, and each part must reach past the tyre there
    // or it would be hidden.
    EXPECT_GT(out, tyreFace);
  }
  EXPECT_LT(TyreMesh()->triangleCount() + RimMesh()->triangleCount() + HubMesh()->triangleCount(),
            250u);
  for (const float r : {0.2f, 0.34f, 0.6f}) {
    // For a radius of 0.2 the width must lie between 0.15 and 0.4, so a tyre is never as wide as
    // it is tall.
    EXPECT_GT(TyreWidth(r), 0.15f);
    EXPECT_LT(TyreWidth(r), 2 * r);
  }
}

}  // namespace
}  // namespace gridline
