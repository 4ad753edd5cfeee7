#include "content/track_markings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace gridline {

namespace {

constexpr float kDashLength = 3;         // m
constexpr float kDashPeriod = 9;         // m, dash and gap, wanted: fitted to the lap
constexpr float kDashWidth = 0.15f;      // m
constexpr float kEdgeLineWidth = 0.12f;  // m
constexpr float kEdgeLineInset = 0.3f;   // m from the road's edge to the line
constexpr float kKerbBlock = 2;          // m of centre line per kerb block, wanted

// A strip's two sides, metres to the right of the centre, for a road `width` wide.
struct Across {
  float side;      // -1 left edge, 1 right edge, 0 the centre
  float in0, in1;  // m in from that edge (from the centre when side is 0)
  std::pair<float, float> At(float width) const {
    if (side == 0) return {in0, in1};
    const float edge = side * width * 0.5f;
    return {edge - side * in0, edge - side * in1};
  }
};

// Which side of the line from `a` to `b` a point is, seen from above (the sign only).
float SideOf(Vec3 a, Vec3 b, Vec3 p) {
  return (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
}

// The part of a convex polygon (seen from above) on the side of the line a-b where
// keep(SideOf) holds. Corners closer than a hair are one, so a cut grazing a corner leaves no
// sliver.
template <class Keep>
std::vector<Vec3> Clip(const std::vector<Vec3>& poly, Vec3 a, Vec3 b, Keep keep) {
  constexpr float kHair = 1e-3f;  // m
  std::vector<Vec3> out;
  const auto add = [&](Vec3 p) {
    if (out.empty() || SqrMagnitude(p - out.back()) > kHair * kHair) out.push_back(p);
  };
  for (std::size_t k = 0; k < poly.size(); ++k) {
    const Vec3 p = poly[k], q = poly[(k + 1) % poly.size()];
    const float sp = SideOf(a, b, p), sq = SideOf(a, b, q);
    if (keep(sp)) add(p);
    if ((sp < 0 && sq > 0) || (sp > 0 && sq < 0)) add(Lerp(p, q, sp / (sp - sq)));
  }
  while (out.size() > 1 && SqrMagnitude(out.front() - out.back()) <= kHair * kHair)
    out.pop_back();
  return out;
}

// The height over (x, z) of the plane through a triangle.
float HeightOn(Vec3 a, Vec3 b, Vec3 c, Vec3 p) {
  const Vec3 n = Cross(b - a, c - a);
  return std::abs(n.y) > 1e-9f ? a.y - (n.x * (p.x - a.x) + n.z * (p.z - a.z)) / n.y : a.y;
}

// Paint from distance d0 to d1 along the lap (d1 > d0, either past the lap's length). Seen from
// above it follows the centre line's sections; its height is the road's own. The road splits
// each quad between two sections along the diagonal from the first section's right edge to the
// next one's left edge, so each piece of paint is cut there too and laid on both triangles: it
// keeps its height over a road that bends, widens and climbs at once.
void AddStrip(MeshData& m, const CentreLine& c, float d0, float d1, Across across) {
  if (!(d1 > d0)) return;
  const std::size_t count = c.size();
  const float step = c.step();
  std::vector<float> cuts = {d0};
  for (float d = (std::floor(d0 / step) + 1) * step; d < d1; d += step) {
    if (d > cuts.back() + 1e-3f) cuts.push_back(d);
  }
  if (d1 > cuts.back() + 1e-3f) cuts.push_back(d1);
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    // The road quad this piece lies in, and the piece's ends along it.
    const float length = cuts[k + 1] - cuts[k];
    const float first = c.Wrap(cuts[k] + 0.5f * length) - 0.5f * length;
    const std::size_t i =
        std::min(count - 1, static_cast<std::size_t>((first + 0.5f * length) / step));
    const CentreSample& a = c[i];
    const CentreSample& b = c[(i + 1) % count];
    const float u0 = std::clamp((first - a.distance) / step, 0.0f, 1.0f);
    const float u1 = std::clamp((first + length - a.distance) / step, 0.0f, 1.0f);
    const auto [near0, far0] = across.At(a.width);
    const auto [near1, far1] = across.At(b.width);
    const auto at = [&](float u, float off0, float off1) {
      return Lerp(a.position + a.right * off0, b.position + b.right * off1, u);
    };
    const std::vector<Vec3> piece = {at(u0, near0, near1), at(u1, near0, near1), at(u1, far0, far1),
                                     at(u0, far0, far1)};
    const Vec3 la = a.position - a.right * (a.width * 0.5f);
    const Vec3 ra = a.position + a.right * (a.width * 0.5f);
    const Vec3 lb = b.position - b.right * (b.width * 0.5f);
    const Vec3 rb = b.position + b.right * (b.width * 0.5f);
    const bool leftPositive = SideOf(ra, lb, la) > 0;
    const auto fan = [&](const std::vector<Vec3>& poly, Vec3 p, Vec3 q, Vec3 r) {
      if (poly.size() < 3) return;
      const auto base = static_cast<std::uint32_t>(m.vertices.size());
      for (Vec3 v : poly) {
        v.y = HeightOn(p, q, r, v) + kMarkingLift;
        m.vertices.push_back(v);
      }
      for (std::uint32_t j = 1; j + 1 < poly.size(); ++j) {
        std::uint32_t t[3] = {base, base + j, base + j + 1};
        const Vec3 n =
            Cross(m.vertices[t[1]] - m.vertices[t[0]], m.vertices[t[2]] - m.vertices[t[0]]);
        if (n.y < 0) std::swap(t[1], t[2]);  // wound to face up, as the road is
        m.indices.insert(m.indices.end(), {t[0], t[1], t[2]});
      }
    };
    // The triangle (la, lb, ra) on the left edge's side of the diagonal, (ra, lb, rb) beyond.
    fan(Clip(piece, ra, lb, [&](float side) { return leftPositive ? side >= 0 : side <= 0; }), la,
        lb, ra);
    fan(Clip(piece, ra, lb, [&](float side) { return leftPositive ? side <= 0 : side >= 0; }), ra,
        lb, rb);
  }
}

}  // namespace

RoadMarkings BuildRoadMarkings(const TrackLayout& layout) {
  const CentreLine& c = layout.centre;
  const float lap = c.length();
  const float start = layout.gateDistance;
  auto dashes = std::make_shared<MeshData>();
  auto lines = std::make_shared<MeshData>();
  auto red = std::make_shared<MeshData>();
  auto white = std::make_shared<MeshData>();

  // Distances from the start line, so the paint stops short of the chequer both sides.
  const int dashCount = std::max(1, static_cast<int>(std::lround(lap / kDashPeriod)));
  const float period = lap / static_cast<float>(dashCount);
  for (int k = 0; k < dashCount; ++k) {
    const float d0 = start + kStartClear + period * static_cast<float>(k);
    const float d1 = std::min(d0 + kDashLength, start + lap - kStartClear);
    AddStrip(*dashes, c, d0, d1, {0, -kDashWidth * 0.5f, kDashWidth * 0.5f});
  }

  // An even count of blocks, so red and white alternate all the way round.
  const int blocks = 2 * std::max(1, static_cast<int>(std::lround(lap / (2 * kKerbBlock))));
  const float block = lap / static_cast<float>(blocks);
  for (int k = 0; k < blocks; ++k) {
    const float from = start + block * static_cast<float>(k);
    const float d0 = std::max(from, start + kStartClear);
    const float d1 = std::min(from + block, start + lap - kStartClear);
    const bool kerb = c.MinRadius(from - kKerbReach, block + 2 * kKerbReach) < kKerbRadius;
    for (const float side : {-1.0f, 1.0f}) {
      if (kerb)
        AddStrip(k % 2 == 0 ? *red : *white, c, d0, d1, {side, 0, kKerbWidth});
      else
        AddStrip(*lines, c, d0, d1, {side, kEdgeLineInset, kEdgeLineInset + kEdgeLineWidth});
    }
  }
  return {dashes, lines, red, white};
}

}  // namespace gridline
