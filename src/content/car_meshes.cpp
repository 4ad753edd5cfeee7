#include "content/car_meshes.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/debug/assert.hpp"

namespace gridline {

namespace {

using Ring = std::vector<Vec3>;

// Appends a closed solid swept through `rings` (each as many points, in the same order round
// the sweep) and capped at both ends with fans, so the end rings must be convex. The part is
// wound outward whichever way its rings go round: if its volume comes out negative its
// triangles are turned over.
void AddLoft(MeshData& m, const std::vector<Ring>& rings) {
  GRIDLINE_ASSERT(rings.size() >= 2 && rings[0].size() >= 3, "a loft needs two rings of three");
  const std::size_t k = rings[0].size();
  const std::size_t n = rings.size();
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  const std::size_t first = m.indices.size();
  for (const Ring& r : rings) {
    GRIDLINE_ASSERT(r.size() == k, "loft rings differ in size");
    m.vertices.insert(m.vertices.end(), r.begin(), r.end());
  }
  const auto at = [&](std::size_t i, std::size_t j) {
    return base + static_cast<std::uint32_t>(i * k + j % k);
  };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = 0; j < k; ++j) {
      const std::uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  }
  // The caps run their edges the other way from the bands they meet.
  for (std::size_t j = 1; j + 1 < k; ++j) {
    m.indices.insert(m.indices.end(), {at(0, 0), at(0, j + 1), at(0, j)});
    m.indices.insert(m.indices.end(), {at(n - 1, 0), at(n - 1, j), at(n - 1, j + 1)});
  }
  double volume = 0;
  for (std::size_t t = first; t < m.indices.size(); t += 3) {
    const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
               c = m.vertices[m.indices[t + 2]];
    volume += Dot(a, Cross(b, c));
  }
  if (volume < 0) {
    for (std::size_t t = first; t < m.indices.size(); t += 3)
      std::swap(m.indices[t + 1], m.indices[t + 2]);
  }
}

// An axis-aligned box from `lo` to `hi`.
void AddBox(MeshData& m, Vec3 lo, Vec3 hi) {
  AddLoft(m, {{{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
              {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}});
}

// Linear between (z, value) knots in rising z; flat beyond the ends.
float Knots(std::initializer_list<std::pair<float, float>> knots, float z) {
  const auto* prev = knots.begin();
  if (z <= prev->first) return prev->second;
  for (const auto* k = knots.begin() + 1; k != knots.end(); prev = k, ++k) {
    if (z <= k->first) {
      const float span = k->first - prev->first;
      const float t = span > 0 ? (z - prev->first) / span : 1;
      return prev->second + (k->second - prev->second) * t;
    }
  }
  return prev->second;
}

// The proportions of a style, in the body box's unit space (z forward, y up from the box's
// underside). The cabin's base stands on the flat of the lower body, between deckEnd and
// bonnetStart.
struct StyleShape {
  float belt;                   // top of the lower body
  float tailTop;                // top of the tail face, share of belt
  float noseTop;                // top of the nose face, share of belt
  float deckEnd;                // z where the rear deck starts dropping to the tail
  float bonnetStart;            // z where the bonnet starts dropping to the nose
  float cabinRear, cabinFront;  // z of the cabin's base
  float roofRear, roofFront;    // z of the roof
  float cabinHalf, roofHalf;    // half widths of the cabin's base and roof
};

constexpr StyleShape kShapes[] = {
    /*Sport*/ {0.56f, 0.9f, 0.6f, -0.44f, 0.22f, -0.3f, 0.2f, -0.1f, 0.0f, 0.42f, 0.33f},
    /*Saloon*/ {0.52f, 0.92f, 0.7f, -0.44f, 0.26f, -0.32f, 0.2f, -0.2f, 0.04f, 0.43f, 0.36f},
    /*Tall*/ {0.5f, 0.96f, 0.78f, -0.47f, 0.28f, -0.46f, 0.22f, -0.44f, 0.06f, 0.44f, 0.39f},
};

const StyleShape& Shape(CarStyle style) {
  return kShapes[static_cast<int>(style)];
}

constexpr float kArchGap = 0.05f;        // m between a tyre at rest and its arch
constexpr float kMinThickness = 0.06f;   // m of lower body left over an arch
constexpr float kStationMerge = 0.015f;  // stations closer than this along z are one

// Lower body: hexagonal sections along z under the style's top line, the underside lifted at
// the nose and tail and arched over each axle.
void AddLowerBody(MeshData& m, const StyleShape& s, const VehicleGeometry& g) {
  const Vec3 size = g.bodySize;
  const float underside = g.bodyCenter.y - size.y * 0.5f;
  struct Arch {
    float z, centreY, ry, rz;  // unit space
  };
  std::vector<Arch> arches;
  const float r = g.wheelRadius + kArchGap;
  for (const float axle : {g.wheelBase * 0.5f, -g.wheelBase * 0.5f}) {
    arches.push_back({(axle - g.bodyCenter.z) / size.z, (g.wheelHeight - underside) / size.y,
                      r / size.y, r / size.z});
  }
  const auto top = [&](float z) {
    return Knots({{-0.5f, s.tailTop * s.belt},
                  {s.deckEnd, s.belt},
                  {s.bonnetStart, s.belt},
                  {0.5f, s.noseTop * s.belt}},
                 z);
  };
  const auto bottom = [&](float z) {
    float y = Knots({{-0.5f, 0.12f}, {-0.45f, 0}, {0.45f, 0}, {0.5f, 0.1f}}, z);
    for (const Arch& a : arches) {
      const float u = (z - a.z) / a.rz;
      if (std::abs(u) <= 1) y = std::max(y, a.centreY + a.ry * std::sqrt(1 - u * u));
    }
    return std::clamp(y, 0.0f, top(z) - kMinThickness / size.y);
  };
  const auto half = [](float z) {
    return Knots({{-0.5f, 0.46f}, {-0.44f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.44f}}, z);
  };

  std::vector<float> inner = {-0.45f, s.deckEnd, s.bonnetStart, 0.45f};
  for (const Arch& a : arches) {
    for (const float u : {-1.0f, -0.7f, -0.3f, 0.3f, 0.7f, 1.0f})
      inner.push_back(a.z + a.rz * u);
  }
  std::sort(inner.begin(), inner.end());
  std::vector<float> stations = {-0.5f};
  for (const float z : inner) {
    if (z > stations.back() + kStationMerge && z < 0.5f - kStationMerge) stations.push_back(z);
  }
  stations.push_back(0.5f);

  std::vector<Ring> rings;
  for (const float z : stations) {
    const float yT = top(z), yB = bottom(z), hw = half(z);
    const float shoulder = std::max(0.55f * s.belt, yB + 0.35f * (yT - yB));
    rings.push_back({{-0.93f * hw, yB, z},
                     {0.93f * hw, yB, z},
                     {hw, shoulder, z},
                     {0.9f * hw, yT, z},
                     {-0.9f * hw, yT, z},
                     {-hw, shoulder, z}});
  }
  AddLoft(m, rings);
}

// The cabin's three outlines, base to roof, each (-x,-z), (+x,-z), (+x,+z), (-x,+z).
std::array<Ring, 3> CabinRings(const StyleShape& s) {
  const auto rect = [](float y, float hx, float z0, float z1) {
    return Ring{{-hx, y, z0}, {hx, y, z0}, {hx, y, z1}, {-hx, y, z1}};
  };
  // The base sinks a little into the lower body, so no seam shows between them.
  return {rect(s.belt - 0.03f, s.cabinHalf, s.cabinRear, s.cabinFront),
          rect(0.93f, s.roofHalf, s.roofRear, s.roofFront),
          rect(1.0f, s.roofHalf - 0.03f, s.roofRear + 0.02f, s.roofFront - 0.01f)};
}

void AddCabin(MeshData& m, const StyleShape& s) {
  const std::array<Ring, 3> r = CabinRings(s);
  AddLoft(m, {r[0], r[1], r[2]});
}

// A thin pane on one face of the cabin, inside a frame of paint: the face's quad a-b-c-d
// (a-b along its foot), insets as shares of the face across and up.
void AddPane(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, float across, float below,
             float above) {
  const auto at = [&](float u, float v) { return Lerp(Lerp(a, b, u), Lerp(d, c, u), v); };
  Vec3 n = Normalized(Cross(b - a, d - a));
  if (Dot(n, (a + c) * 0.5f - inside) < 0) n = -n;
  const Vec3 corners[] = {at(across, below), at(1 - across, below), at(1 - across, 1 - above),
                          at(across, 1 - above)};
  Ring near, far;
  for (const Vec3& p : corners) {
    near.push_back(p + n * 0.003f);
    far.push_back(p + n * 0.009f);
  }
  AddLoft(m, {near, far});
}

std::shared_ptr<const MeshData> Glass(const StyleShape& s) {
  auto m = std::make_shared<MeshData>();
  const std::array<Ring, 3> r = CabinRings(s);
  const Ring& lo = r[0];
  const Ring& hi = r[1];
  const Vec3 inside{0, (s.belt + 0.93f) * 0.5f, (s.cabinRear + s.cabinFront) * 0.5f};
  // The base sits below the belt line: the panes start a little above it.
  const float below = 0.03f / (0.93f - s.belt + 0.03f) + 0.1f;
  AddPane(*m, lo[3], lo[2], hi[2], hi[3], inside, 0.07f, below, 0.08f);  // windscreen
  AddPane(*m, lo[0], lo[1], hi[1], hi[0], inside, 0.1f, below, 0.08f);   // rear window
  AddPane(*m, lo[0], lo[3], hi[3], hi[0], inside, 0.1f, below, 0.1f);    // left
  AddPane(*m, lo[1], lo[2], hi[2], hi[1], inside, 0.1f, below, 0.1f);    // right
  return m;
}

std::shared_ptr<const MeshData> HeadLamps(const StyleShape& s) {
  auto m = std::make_shared<MeshData>();
  const float top = s.noseTop * s.belt - 0.02f;
  for (const float side : {-1.0f, 1.0f}) {
    const float x0 = side * 0.2f, x1 = side * 0.39f;
    AddBox(*m, {std::min(x0, x1), top - 0.08f, 0.47f}, {std::max(x0, x1), top, 0.505f});
  }
  return m;
}

std::shared_ptr<const MeshData> TailLamps(const StyleShape& s) {
  auto m = std::make_shared<MeshData>();
  const float top = s.tailTop * s.belt - 0.03f;
  for (const float side : {-1.0f, 1.0f}) {
    const float x0 = side * 0.2f, x1 = side * 0.39f;
    AddBox(*m, {std::min(x0, x1), top - 0.09f, -0.505f}, {std::max(x0, x1), top, -0.47f});
  }
  return m;
}

std::shared_ptr<const MeshData> Trim(const StyleShape& s, bool wing) {
  auto m = std::make_shared<MeshData>();
  AddBox(*m, {-0.45f, 0.08f, 0.46f}, {0.45f, 0.2f, 0.515f});    // front bumper
  AddBox(*m, {-0.47f, 0.1f, -0.515f}, {0.47f, 0.21f, -0.46f});  // rear bumper
  if (wing) {
    const float y = s.belt + 0.12f;
    for (const float x : {-0.3f, 0.3f})
      AddBox(*m, {x - 0.02f, s.belt - 0.05f, -0.45f}, {x + 0.02f, y, -0.41f});
    AddBox(*m, {-0.46f, y, -0.5f}, {0.46f, y + 0.035f, -0.4f});
  }
  return m;
}

// The parts every car of a style shares, built once.
struct StyleMeshes {
  std::shared_ptr<const MeshData> glass, headLamps, tailLamps, trim, trimWithWing;
};

const StyleMeshes& Shared(CarStyle style) {
  static const std::array<StyleMeshes, 3> meshes = [] {
    std::array<StyleMeshes, 3> out;
    for (int i = 0; i < 3; ++i) {
      const StyleShape& s = kShapes[i];
      out[i] = {Glass(s), HeadLamps(s), TailLamps(s), Trim(s, false), Trim(s, true)};
    }
    return out;
  }();
  return meshes[static_cast<int>(style)];
}

// A solid of revolution about x: `profile` gives (x, radius) from one face to the other.
std::shared_ptr<const MeshData> Revolved(std::initializer_list<std::pair<float, float>> profile,
                                         int sides) {
  auto m = std::make_shared<MeshData>();
  std::vector<Ring> rings;
  for (const auto& [x, radius] : profile) {
    Ring ring;
    for (int k = 0; k < sides; ++k) {
      const float a =
          2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(sides);
      ring.push_back({x, radius * std::cos(a), radius * std::sin(a)});
    }
    rings.push_back(std::move(ring));
  }
  AddLoft(*m, rings);
  return m;
}

constexpr int kWheelSides = 16;

}  // namespace

CarStyle StyleOf(const VehicleGeometry& geometry) {
  if (geometry.bodySize.y >= 1.2f) return CarStyle::Tall;
  if (geometry.bodySize.y >= 0.9f) return CarStyle::Saloon;
  return CarStyle::Sport;
}

CarBodyMeshes BuildCarBodyMeshes(const VehicleGeometry& geometry, bool wing) {
  const CarStyle style = StyleOf(geometry);
  const StyleShape& s = Shape(style);
  auto body = std::make_shared<MeshData>();
  AddLowerBody(*body, s, geometry);
  AddCabin(*body, s);
  const StyleMeshes& shared = Shared(style);
  return {body, shared.glass, shared.headLamps, shared.tailLamps,
          wing ? shared.trimWithWing : shared.trim};
}

std::shared_ptr<const MeshData> TyreMesh() {
  // Rounded shoulders: the tread is the full width, the sidewalls slope in to the faces.
  static const std::shared_ptr<const MeshData> mesh =
      Revolved({{-0.5f, 0.4f}, {-0.42f, 0.5f}, {0.42f, 0.5f}, {0.5f, 0.4f}}, kWheelSides);
  return mesh;
}

std::shared_ptr<const MeshData> RimMesh() {
  // Standing a little proud of the tyre's outer face.
  static const std::shared_ptr<const MeshData> mesh =
      Revolved({{0.38f, 0.33f}, {0.53f, 0.33f}}, kWheelSides);
  return mesh;
}

std::shared_ptr<const MeshData> HubMesh() {
  // Five-sided, so the wheel is seen to turn.
  static const std::shared_ptr<const MeshData> mesh = Revolved({{0.5f, 0.13f}, {0.57f, 0.13f}}, 5);
  return mesh;
}

float TyreWidth(float radius) {
  return std::clamp(0.7f * radius, 0.18f, 0.32f);
}

}  // namespace gridline
