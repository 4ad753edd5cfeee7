/*
 * Turns a track layout into world-space triangle meshes. BuildTrackMeshes is the entry point: it
 * runs the helpers and hands the drawn land and the painted markings to their own builders. Road,
 * Verges and Wall give just a cross-section per centre-line sample and the side its faces must
 * show; AddClosedBand joins these round the loop and settles the winding.
 */
#include "content/track_meshes.hpp"

#include "content/track_terrain.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gridline {

namespace {

// A closed band of quads between consecutive cross-sections: `ring(i)` gives the cross-section's
// vertices across the band (same count for every i); `up` is the side the faces should face,
// per quad, so each face's winding can be checked against it.
template <class Ring, class Facing>
void AddClosedBand(MeshData& mesh, std::size_t sections, std::size_t across, Ring ring,
                   Facing facing) {
  // The mesh may already hold vertices, as when Verges adds its second strip, so indices count
  // from the current end: with 100 samples that strip starts at 200.
  const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
  for (std::size_t i = 0; i < sections; ++i) {
    std::vector<Vec3> r = ring(i);
    mesh.vertices.insert(mesh.vertices.end(), r.begin(), r.end());
  }
  // The modulo ties the last section back to the first without doubling vertices: with 100
  // sections of 2, at(100, 1) is base + 1. Each ring must return exactly `across` vertices, or
  // this stride points at the wrong ones.
  auto at = [&](std::size_t i, std::size_t a) {
    return base + static_cast<std::uint32_t>((i % sections) * across + a);
  };
  for (std::size_t i = 0; i < sections; ++i) {
    for (std::size_t a = 0; a + 1 < across; ++a) {
      std::uint32_t p = at(i, a), q = at(i, a + 1), r = at(i + 1, a), s = at(i + 1, a + 1);
      const Vec3 n =
          Cross(mesh.vertices[r] - mesh.vertices[p], mesh.vertices[q] - mesh.vertices[p]);
      // n is the normal of (p, r, q). If it points away from the wanted side, swapping q and r
      // reverses both triangles at once, which lets mirrored left and right strips share one ring
      // formula.
      if (Dot(n, facing(i, a)) < 0) std::swap(q, r);
      // Two triangles (p, r, q) and (q, r, s) with the same winding.
      mesh.indices.insert(mesh.indices.end(), {p, r, q, q, r, s});
    }
  }
}

std::shared_ptr<const MeshData> Road(const TrackLayout& l) {
  auto mesh = std::make_shared<MeshData>();
  const CentreLine& c = l.centre;
  AddClosedBand(
      *mesh, c.size(), 2,
      [&](std::size_t i) {
        const float half = c[i].width * 0.5f;
        return std::vector<Vec3>{c[i].position - c[i].right * half,
                                 c[i].position + c[i].right * half};
      },
      [](std::size_t, std::size_t) { return Vec3::Up(); });
  return mesh;
}

std::shared_ptr<const MeshData> Verges(const TrackLayout& l) {
  auto mesh = std::make_shared<MeshData>();
  const CentreLine& c = l.centre;
  for (float side : {-1.0f, 1.0f}) {
    AddClosedBand(
        *mesh, c.size(), 2,
        [&](std::size_t i) {
          const float edge = c[i].width * 0.5f;
          const float wall = l.WallOffset(i);
          return std::vector<Vec3>{c[i].position + c[i].right * (side * edge),
                                   c[i].position + c[i].right * (side * wall)};
        },
        [](std::size_t, std::size_t) { return Vec3::Up(); });
  }
  return mesh;
}

// Cross-section: inner foot, inner top, outer top, outer foot on the ground.
std::shared_ptr<const MeshData> Wall(const TrackLayout& l, float side) {
  auto mesh = std::make_shared<MeshData>();
  const CentreLine& c = l.centre;
  AddClosedBand(
      *mesh, c.size(), 4,
      [&](std::size_t i) {
        const Vec3 r = c[i].right * side;
        const Vec3 inner = c[i].position + r * l.WallOffset(i);
        const Vec3 outer = inner + r * l.wallThickness;
        const Vec3 top = Vec3::Up() * l.wallHeight;
        return std::vector<Vec3>{inner, inner + top, outer + top,
                                 Vec3{outer.x, l.groundHeight, outer.z}};
      },
      [&](std::size_t i, std::size_t a) {
        const Vec3 r = c[i].right * side;
        // Four points make three quads: the inner face looks at the road, the top looks up and the
        // outer face looks away. As r already includes `side`, this holds for both walls.
        return a == 0 ? -r : a == 1 ? Vec3::Up() : r;
      });
  return mesh;
}

std::shared_ptr<const MeshData> Ground(const TrackLayout& l, float margin) {
  auto mesh = std::make_shared<MeshData>();
  const float y = l.groundHeight;
  const float x0 = l.boundsMin.x - margin, x1 = l.boundsMax.x + margin;
  const float z0 = l.boundsMin.z - margin, z1 = l.boundsMax.z + margin;
  mesh->vertices = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
  // Both triangles wind so that their normals point up, by the same cross product AddClosedBand
  // uses.
  mesh->indices = {0, 2, 1, 0, 3, 2};
  return mesh;
}

// A two-row chequer across the road at the start line, a hair above the surface.
void StartLine(const TrackLayout& l, MeshData& light, MeshData& dark) {
  const CentreSample s = l.centre.At(l.gateDistance);
  const Vec3 f = Normalized(Vec3{s.forward.x, 0, s.forward.z});
  // Squares are about 1 m, stretched so that a whole number spans the road: 9.5 m gives 9 of about
  // 1.06 m, and 3 m still gives 4 of 0.75 m.
  const int squares = std::max(4, static_cast<int>(s.width / 1.0f));
  const float side = s.width / static_cast<float>(squares);
  const Vec3 origin = s.position + Vec3::Up() * 0.02f - s.right * (s.width * 0.5f);
  for (int row = 0; row < 2; ++row) {
    for (int k = 0; k < squares; ++k) {
      MeshData& m = (row + k) % 2 == 0 ? light : dark;
      // The row - 1 puts row 0 just before the gate distance and row 1 just after it, so the rows
      // meet on the line.
      const Vec3 a = origin + s.right * (side * static_cast<float>(k)) +
                     f * (side * (static_cast<float>(row) - 1));
      const auto b = static_cast<std::uint32_t>(m.vertices.size());
      m.vertices.insert(m.vertices.end(),
                        {a, a + s.right * side, a + s.right * side + f * side, a + f * side});
      m.indices.insert(m.indices.end(), {b, b + 3, b + 1, b + 1, b + 3, b + 2});
    }
  }
}

}  // namespace

TrackMeshes BuildTrackMeshes(const TrackLayout& layout, float groundMargin) {
  TrackMeshes m;
  m.road = Road(layout);
  m.verges = Verges(layout);
  m.leftWall = Wall(layout, -1);
  m.rightWall = Wall(layout, 1);
  m.ground = Ground(layout, groundMargin);
  auto land = std::make_shared<const TrackTerrain>(BuildTrackTerrain(layout, groundMargin));
  // Must come before the move below, which leaves `land` null.
  m.terrain = land->Mesh();
  m.land = std::move(land);
  auto light = std::make_shared<MeshData>();
  auto dark = std::make_shared<MeshData>();
  StartLine(layout, *light, *dark);
  m.startLight = light;
  m.startDark = dark;
  m.markings = BuildRoadMarkings(layout);
  return m;
}

}  // namespace gridline
