#include "content/track_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "content/json_fields.hpp"
#include "content/xz_grid.hpp"

namespace gridline {

namespace {

using content_detail::FormatNumber;

constexpr float kMinLength = 400;
constexpr float kMaxLength = 2500;
constexpr float kMaxGrade = 0.2f;
// Extra room (m) a bend's radius needs beyond the wall's outer face.
constexpr float kBendMargin = 1;
// Waypoints further apart than this lose the cars between them, closer ones crowd the chain.
constexpr float kMinWaypointGap = 8;
constexpr float kMaxWaypointGap = 22;
// Gap (m) kept between a decoration and the walls.
constexpr float kDecorationClearance = 0.5f;
// Items the decoration rows of one track may ask for; the shipped tracks ask for 150 at most.
constexpr int kMaxDecorationItems = 5000;
// Rows may overlap a little (a tree at a stand's corner), but an item whose footprint already
// holds this many items is dropped: a pile in one spot shows nothing and every overlapping
// pair of colliders costs the physics.
constexpr int kMaxOverlappedItems = 8;

// Steering round cars allowed again for less than this between two tight bends would only swerve
// them towards the next bend's outer wall: the two zones become one.
constexpr float kMinHoldLineGap = 40;  // m
constexpr float kZoneDepth = 1;        // m, along the road
constexpr float kZoneHeight = 6;       // m above the road

struct LayoutError {
  std::string field, problem;
};

Vec3 Horizontal(Vec3 v) {
  return Normalized(Vec3{v.x, 0, v.z});
}

float DistanceXZ(Vec3 a, Vec3 b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

float HeadingDegrees(Vec3 v) {
  return std::atan2(v.x, v.z) * 57.29578f;
}

// 0..1, the same for the same inputs: the decorations' sizes vary without a random generator.
float Hash01(std::uint32_t a, std::uint32_t b) {
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

class Builder {
 public:
  explicit Builder(const TrackSpec& spec) : spec_(spec) {}

  Result<TrackLayout> Run() {
    if (auto e = Build()) {
      return Fail(spec_.source + ": " + e->field + ": " + e->problem);
    }
    return std::move(out_);
  }

 private:
  std::optional<LayoutError> Build() {
    out_.centre = CentreLine(spec_.controlPoints, spec_.segmentLength);
    out_.vergeWidth = spec_.verge.width;
    out_.wallThickness = spec_.walls.thickness;
    out_.wallHeight = spec_.walls.height;
    const CentreLine& c = out_.centre;
    const float length = c.length();
    if (length < kMinLength || length > kMaxLength) {
      return LayoutError{"controlPoints", "the lap is " + FormatNumber(length) + " m long (" +
                                              FormatNumber(kMinLength) + " to " +
                                              FormatNumber(kMaxLength) + " m)"};
    }
    if (auto e = CheckBends()) return e;
    if (auto e = CheckClearOfItself()) return e;
    if (spec_.gate.offset >= length) {
      return LayoutError{"gate.offset", FormatNumber(spec_.gate.offset) +
                                            " m is beyond the end of the lap (" +
                                            FormatNumber(length) + " m)"};
    }
    out_.gateDistance = spec_.gate.offset;
    if (auto e = PlaceWaypoints()) return e;
    if (auto e = PlaceGrid()) return e;
    out_.gate = Crossing(out_.gateDistance, spec_.gate.depth, spec_.gate.height);
    if (auto e = PlaceHoldLineZones()) return e;
    if (auto e = PlaceDecorations()) return e;
    Measure();
    return std::nullopt;
  }

  // Index of the control point nearest to `distance` along the line, for messages.
  std::string Near(float distance) const {
    const auto& ds = out_.centre.controlPointDistances();
    const float length = out_.centre.length();
    std::size_t best = 0;
    float bestGap = 1e9f;
    for (std::size_t k = 0; k < ds.size(); ++k) {
      float gap = std::fabs(ds[k] - distance);
      gap = std::min(gap, length - gap);
      if (gap < bestGap) {
        bestGap = gap;
        best = k;
      }
    }
    return "near controlPoints[" + std::to_string(best) + "]";
  }

  float Clearance(std::size_t i) const { return out_.WallOffset(i) + spec_.walls.thickness; }

  std::optional<LayoutError> CheckBends() const {
    const CentreLine& c = out_.centre;
    for (std::size_t i = 0; i < c.size(); ++i) {
      const float need = Clearance(i) + kBendMargin;
      if (c.RadiusAt(i) < need) {
        return LayoutError{"controlPoints", "the bend at " + FormatNumber(c[i].distance) + " m (" +
                                                Near(c[i].distance) + ") has a radius of " +
                                                FormatNumber(c.RadiusAt(i)) +
                                                " m; its walls need " + FormatNumber(need) + " m"};
      }
      if (std::fabs(c.GradeAt(i)) > kMaxGrade) {
        return LayoutError{"controlPoints", "the road climbs " +
                                                FormatNumber(std::fabs(c.GradeAt(i)) * 100) +
                                                "% at " + FormatNumber(c[i].distance) + " m (" +
                                                Near(c[i].distance) + "); 20% at most"};
      }
    }
    return std::nullopt;
  }

  // Two stretches of road that are far apart along the lap must not come close enough for
  // their walls to meet: no crossings, no touching.
  std::optional<LayoutError> CheckClearOfItself() const {
    const CentreLine& c = out_.centre;
    const float length = c.length();
    // Only samples within the widest two walls' clearance of each other can clash: a grid of
    // that size finds them, and the first clash is the one a scan of every pair would find.
    float widest = 0;
    for (std::size_t i = 0; i < c.size(); ++i)
      widest = std::max(widest, Clearance(i));
    XzGrid near(std::max(2 * widest, 1.0f));
    for (std::size_t i = 0; i < c.size(); ++i)
      near.Insert(c[i].position, static_cast<std::uint32_t>(i));
    for (std::size_t i = 0; i < c.size(); ++i) {
      std::size_t first = c.size();
      near.ForEachNear(c[i].position, 2 * widest, [&](std::uint32_t id) {
        const std::size_t j = id;
        if (j <= i || j >= first) return;
        const float need = Clearance(i) + Clearance(j);
        float along = c[j].distance - c[i].distance;
        along = std::min(along, length - along);
        if (along > 1.6f * need && DistanceXZ(c[i].position, c[j].position) < need) first = j;
      });
      if (first == c.size()) continue;
      const std::size_t j = first;
      const float need = Clearance(i) + Clearance(j);
      return LayoutError{"controlPoints",
                         "the road runs into itself at " + FormatNumber(c[i].distance) + " m (" +
                             Near(c[i].distance) + ") and " + FormatNumber(c[j].distance) + " m (" +
                             Near(c[j].distance) +
                             "): " + FormatNumber(DistanceXZ(c[i].position, c[j].position)) +
                             " m apart, " + FormatNumber(need) + " m needed for both walls"};
    }
    return std::nullopt;
  }

  int BrakeHint(float distance) const {
    const TrackWaypoints& w = spec_.waypoints;
    if (w.brakeRadius <= 0) return 100;
    const CentreLine& c = out_.centre;
    const float ahead = c.MinRadius(distance, w.brakeLookAhead);
    const float here = c.MinRadius(distance, c.step());
    // Only before the tight part of a bend, not in it.
    if (ahead >= w.brakeRadius || here < ahead * 1.5f) return 100;
    const float sharpness = 1 - ahead / w.brakeRadius;
    return -static_cast<int>(std::lround((4 + 8 * sharpness) * w.brakeStrength));
  }

  std::optional<LayoutError> PlaceWaypoints() {
    const CentreLine& c = out_.centre;
    const float length = c.length();
    for (std::size_t l = 0; l < 2; ++l) {
      const TrackWaypointLine& line = spec_.waypoints.lines[l];
      const float gap = length / static_cast<float>(line.count);
      if (gap < kMinWaypointGap || gap > kMaxWaypointGap) {
        const int low = static_cast<int>(std::ceil(length / kMaxWaypointGap));
        const int high = std::min(99, static_cast<int>(std::floor(length / kMinWaypointGap)));
        return LayoutError{"waypoints." + line.name + ".count",
                           std::to_string(line.count) + " waypoints on a " + FormatNumber(length) +
                               " m lap are " + FormatNumber(gap) + " m apart (" +
                               FormatNumber(kMinWaypointGap) + " to " +
                               FormatNumber(kMaxWaypointGap) + " m); use " + std::to_string(low) +
                               " to " + std::to_string(high)};
      }
      // WP_1 just after the start line, WP_n just before it.
      std::vector<WaypointPlacement>& out = out_.lines[l];
      for (int k = 0; k < line.count; ++k) {
        const float d = c.Wrap(out_.gateDistance + (static_cast<float>(k) + 0.5f) * gap);
        const CentreSample s = c.At(d);
        WaypointPlacement wp;
        wp.position = s.position + s.right * (line.offset * s.width);
        wp.distance = d;
        wp.speed = BrakeHint(d);
        out.push_back(wp);
      }
      for (std::size_t k = 0; k < out.size(); ++k) {
        const Vec3 next = out[(k + 1) % out.size()].position;
        out[k].rotation = Quat::LookRotation(next - out[k].position);
      }
    }
    return std::nullopt;
  }

  std::optional<LayoutError> PlaceGrid() {
    const CentreLine& c = out_.centre;
    for (std::size_t i = 0; i < spec_.grid.size(); ++i) {
      const TrackGridSlot& slot = spec_.grid[i];
      if (slot.back > c.length() * 0.25f) {
        return LayoutError{"grid[" + std::to_string(i) + "].back",
                           FormatNumber(slot.back) + " m is more than a quarter of the lap"};
      }
      const CentreSample s = c.At(out_.gateDistance - slot.back);
      const float offset = spec_.waypoints.lines[static_cast<std::size_t>(slot.line - 1)].offset;
      GridSlotPlacement g;
      g.slot = slot.slot;
      g.line = slot.line;
      g.position = s.position + s.right * (offset * s.width);
      g.rotation = Quat::LookRotation(s.forward);
      out_.grid.push_back(g);
    }
    return std::nullopt;
  }

  // A box across the road at `distance`, wall to wall plus 2 m each side, standing on the road.
  GatePlacement Crossing(float distance, float depth, float height) const {
    const CentreSample s = out_.centre.At(distance);
    GatePlacement box;
    box.size = {s.width + 2 * (spec_.verge.width + spec_.walls.thickness) + 4, height, depth};
    box.position = s.position + Vec3::Up() * (height * 0.5f);
    box.rotation = Quat::LookRotation(Horizontal(s.forward));
    return box;
  }

  std::optional<LayoutError> PlaceHoldLineZones() {
    const TrackWaypoints& w = spec_.waypoints;
    if (w.holdLineRadius <= 0) return std::nullopt;
    const CentreLine& c = out_.centre;
    const std::size_t n = c.size();
    std::vector<char> held(n);
    for (std::size_t i = 0; i < n; ++i)
      held[i] = c.MinRadius(c[i].distance, w.holdLineLookAhead) < w.holdLineRadius;
    const auto firstHeld = std::find(held.begin(), held.end(), 1);
    if (firstHeld == held.end()) return std::nullopt;
    // Close the short gaps: walking round from a zone, every gap has a zone on both sides.
    const std::size_t shortGap = static_cast<std::size_t>(kMinHoldLineGap / c.step());
    const std::size_t from = static_cast<std::size_t>(firstHeld - held.begin());
    for (std::size_t k = 1, gap = 0; k <= n; ++k) {
      const std::size_t i = (from + k) % n;
      if (!held[i]) {
        ++gap;
        continue;
      }
      if (gap > 0 && gap < shortGap) {
        for (std::size_t g = 1; g <= gap; ++g)
          held[(i + n - g) % n] = 1;
      }
      gap = 0;
    }
    const auto outside = std::find(held.begin(), held.end(), 0);
    if (outside == held.end()) {
      return LayoutError{"waypoints.holdLineRadius",
                         "the whole lap is within " + FormatNumber(w.holdLineLookAhead) +
                             " m of a bend tighter than " + FormatNumber(w.holdLineRadius) +
                             " m, so the cars would never steer round each other; lower it (0: "
                             "no zones)"};
    }
    // Walking round from a sample outside every zone, no zone wraps past the walk's start.
    const std::size_t start = static_cast<std::size_t>(outside - held.begin());
    float zoneFrom = 0;
    for (std::size_t k = 1; k <= n; ++k) {
      const std::size_t i = (start + k) % n, before = (start + k - 1) % n;
      if (held[i] && !held[before]) zoneFrom = c[i].distance;
      if (!held[i] && held[before]) {
        const float to = c[i].distance;
        out_.holdLineZones.push_back({zoneFrom, to, Crossing(zoneFrom, kZoneDepth, kZoneHeight),
                                      Crossing(to, kZoneDepth, kZoneHeight)});
      }
    }
    std::sort(out_.holdLineZones.begin(), out_.holdLineZones.end(),
              [](const HoldLineZone& a, const HoldLineZone& b) { return a.from < b.from; });
    return std::nullopt;
  }

  static Vec3 ItemSize(DecorationKind kind, float h) {
    switch (kind) {
      case DecorationKind::Tree:
        return Vec3{3, 6, 3} * (0.8f + 0.4f * h);
      case DecorationKind::Cone:
        return {0.4f, 0.7f, 0.4f};
      case DecorationKind::Building:
        return {8 + 6 * h, 6 + 12 * Hash01(7, static_cast<std::uint32_t>(h * 1000)), 8 + 4 * h};
      case DecorationKind::Tyres:
        return {1.4f, 0.9f, 1.4f};
      case DecorationKind::Stand:
        return {6, 5, 18};
    }
    return Vec3::One();
  }

  // Whether the item's footprint (its box turned by its yaw) keeps clear of every stretch of
  // the road and its walls; the outline is tested every metre or so.
  bool ClearOfRoad(const DecorationPlacement& p) const {
    const CentreLine& c = out_.centre;
    const float yaw = p.yaw / 57.29578f;
    const Vec3 along{std::sin(yaw), 0, std::cos(yaw)};
    const Vec3 across{along.z, 0, -along.x};
    std::vector<Vec3> outline;
    const int nx = 1 + static_cast<int>(p.size.x), nz = 1 + static_cast<int>(p.size.z);
    for (int i = 0; i <= nx; ++i) {
      for (int k = 0; k <= nz; ++k) {
        if (i != 0 && i != nx && k != 0 && k != nz) continue;
        const float u = static_cast<float>(i) / static_cast<float>(nx) - 0.5f;
        const float v = static_cast<float>(k) / static_cast<float>(nz) - 0.5f;
        outline.push_back(p.position + across * (u * p.size.x) + along * (v * p.size.z));
      }
    }
    bool clear = true;
    for (const Vec3& q : outline) {
      sections_.ForEachNear(q, maxKeep_, [&](std::uint32_t j) {
        if (DistanceXZ(q, c[j].position) < Clearance(j) + kDecorationClearance) clear = false;
      });
      if (!clear) return false;
    }
    return true;
  }

  static float FootprintRadius(const DecorationPlacement& p) {
    return 0.5f * std::sqrt(p.size.x * p.size.x + p.size.z * p.size.z);
  }

  // Whether two items' footprints (boxes turned by their yaw) overlap: no axis of either box
  // separates them.
  static bool FootprintsOverlap(const DecorationPlacement& a, const DecorationPlacement& b) {
    struct Box {
      float x, z, halfAcross, halfAlong;
      Vec3 across, along;
    };
    const auto box = [](const DecorationPlacement& p) {
      const float yaw = p.yaw / 57.29578f;
      const Vec3 along{std::sin(yaw), 0, std::cos(yaw)};
      return Box{
          p.position.x, p.position.z, p.size.x * 0.5f, p.size.z * 0.5f, Vec3{along.z, 0, -along.x},
          along};
    };
    const Box boxes[2] = {box(a), box(b)};
    const float dx = boxes[1].x - boxes[0].x, dz = boxes[1].z - boxes[0].z;
    const auto reach = [](const Box& r, Vec3 axis) {
      return r.halfAcross * std::fabs(Dot(r.across, axis)) +
             r.halfAlong * std::fabs(Dot(r.along, axis));
    };
    for (const Box& r : boxes) {
      for (Vec3 axis : {r.across, r.along}) {
        if (std::fabs(dx * axis.x + dz * axis.z) >= reach(boxes[0], axis) + reach(boxes[1], axis))
          return false;
      }
    }
    return true;
  }

  // Items already placed whose footprints overlap `p`'s, counted up to one past the most.
  int Overlapped(const DecorationPlacement& p) const {
    int count = 0;
    items_.ForEachNear(p.position, FootprintRadius(p) + maxItemRadius_, [&](std::uint32_t k) {
      if (count <= kMaxOverlappedItems && FootprintsOverlap(p, out_.decorations[k])) ++count;
    });
    return count;
  }

  // Every row within the lap, and no more items than a track may have.
  std::optional<LayoutError> CheckDecorationRows() const {
    const float length = out_.centre.length();
    long long asked = 0;
    for (std::size_t r = 0; r < spec_.decorations.size(); ++r) {
      const TrackDecorationRow& row = spec_.decorations[r];
      const std::string path = "decorations[" + std::to_string(r) + "]";
      if (row.from >= length) {
        return LayoutError{path + ".from", FormatNumber(row.from) + " m is beyond the lap (" +
                                               FormatNumber(length) + " m)"};
      }
      if (row.to >= length) {
        return LayoutError{path + ".to", FormatNumber(row.to) + " m is beyond the lap (" +
                                             FormatNumber(length) + " m)"};
      }
      const float span = row.to >= row.from ? row.to - row.from : row.to + length - row.from;
      asked += 1 + static_cast<long long>(span / row.every);
      if (asked > kMaxDecorationItems) {
        return LayoutError{path, "the rows up to this one ask for " + std::to_string(asked) +
                                     " items, more than the " +
                                     std::to_string(kMaxDecorationItems) +
                                     " a track may have (space them further apart)"};
      }
    }
    return std::nullopt;
  }

  std::optional<LayoutError> PlaceDecorations() {
    const CentreLine& c = out_.centre;
    const float length = c.length();
    out_.groundHeight = LowestRoad() - 0.05f;
    if (auto e = CheckDecorationRows()) return e;
    // The sections by position: an item's outline is tested only against the sections near it.
    for (std::size_t j = 0; j < c.size(); ++j)
      maxKeep_ = std::max(maxKeep_, Clearance(j) + kDecorationClearance);
    sections_ = XzGrid(maxKeep_);
    for (std::size_t j = 0; j < c.size(); ++j)
      sections_.Insert(c[j].position, static_cast<std::uint32_t>(j));

    for (std::size_t r = 0; r < spec_.decorations.size(); ++r) {
      const TrackDecorationRow& row = spec_.decorations[r];
      const float to = row.to >= row.from ? row.to : row.to + length;  // rows may wrap
      std::uint32_t item = 0;
      for (float d = row.from; d <= to + 1e-3f; d += row.every, ++item) {
        const CentreSample s = c.At(d);
        const std::size_t i = static_cast<std::size_t>(c.Wrap(d) / c.step()) % c.size();
        const float h = Hash01(static_cast<std::uint32_t>(r), item);
        DecorationPlacement p;
        p.kind = row.kind;
        p.size = ItemSize(row.kind, h);
        p.solid = row.kind != DecorationKind::Cone;
        const float lateral = Clearance(i) + row.distance + p.size.x * 0.5f;
        const Vec3 at = s.position + s.right * (row.left ? -lateral : lateral);
        p.position = {at.x, out_.groundHeight, at.z};
        p.yaw = HeadingDegrees(s.forward);
        if (!ClearOfRoad(p) || Overlapped(p) > kMaxOverlappedItems) {
          ++out_.droppedDecorations;
          continue;
        }
        items_.Insert(p.position, static_cast<std::uint32_t>(out_.decorations.size()));
        maxItemRadius_ = std::max(maxItemRadius_, FootprintRadius(p));
        out_.decorations.push_back(p);
      }
    }
    return std::nullopt;
  }

  float LowestRoad() const {
    float low = 1e9f;
    for (const CentreSample& s : out_.centre.samples())
      low = std::min(low, s.position.y);
    return low;
  }

  void Measure() {
    const CentreLine& c = out_.centre;
    out_.minHeight = 1e9f;
    out_.maxHeight = -1e9f;
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    auto grow = [&](Vec3 p) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    };
    for (std::size_t i = 0; i < c.size(); ++i) {
      const CentreSample& s = c[i];
      out_.minHeight = std::min(out_.minHeight, s.position.y);
      out_.maxHeight = std::max(out_.maxHeight, s.position.y);
      const float outer = Clearance(i);
      grow(s.position - s.right * outer);
      grow(s.position + s.right * outer + Vec3::Up() * spec_.walls.height);
    }
    for (const DecorationPlacement& d : out_.decorations) {
      const float radius = 0.5f * std::sqrt(d.size.x * d.size.x + d.size.z * d.size.z);
      grow(d.position - Vec3{radius, 0, radius});
      grow(d.position + Vec3{radius, d.size.y, radius});
    }
    lo.y = std::min(lo.y, out_.groundHeight);
    out_.boundsMin = lo;
    out_.boundsMax = hi;
  }

  const TrackSpec& spec_;
  TrackLayout out_;
  // While the decorations are placed:
  float maxKeep_ = 0;        // m, the widest clearance an item keeps from a section
  XzGrid sections_{1};       // centre samples, cells of maxKeep_
  XzGrid items_{20};         // decorations placed so far, by index
  float maxItemRadius_ = 0;  // m, the largest footprint radius among them
};

}  // namespace

Result<TrackLayout> BuildTrackLayout(const TrackSpec& spec) {
  return Builder(spec).Run();
}

}  // namespace gridline
