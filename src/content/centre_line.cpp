/*
 * Turns a track's control points into a closed line of evenly spaced cross-sections. The
 * constructor works in passes that each need the one before: a dense polyline, samples at equal
 * arc length, directions from neighbouring samples, then radii from those directions. The queries
 * only read the results, and At and MinRadius carry on past the end of the lap to its start.
 */
#include "content/centre_line.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/catmull_rom.hpp"

namespace gridline {

namespace {

// Curve points per control-point segment before resampling; fine enough that the polyline's
// own corners stay far below a degree.
constexpr int kDenseSteps = 256;

Vec3 Horizontal(Vec3 v) {
  return Normalized(Vec3{v.x, 0, v.z});
}

float Heading(Vec3 v) {
  return std::atan2(v.x, v.z);
}

// Signed turn from a to b by the shorter way round: from 3.1 to -3.1 the raw -6.2 becomes about
// 0.083.
float AngleDelta(float a, float b) {
  float d = b - a;
  while (d > std::numbers::pi_v<float>)
    d -= 2 * std::numbers::pi_v<float>;
  while (d < -std::numbers::pi_v<float>)
    d += 2 * std::numbers::pi_v<float>;
  return d;
}

// Its slope is zero at 0 and 1, so the road width has no kink at a control point.
float Smooth(float u) {
  return u * u * (3 - 2 * u);
}

}  // namespace

CentreLine::CentreLine(const std::vector<TrackControlPoint>& points, float step) {
  const std::size_t n = points.size();
  // Too few points leave the line empty, with length and step 0; Wrap then returns 0, but the
  // sample queries need a filled line.
  if (n < 3) return;

  // Dense polyline through the control points, with the width eased between them.
  struct Dense {
    Vec3 p;
    float width;
    float s;
  };
  std::vector<Dense> dense;
  dense.reserve(n * kDenseSteps + 1);
  float s = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p0 = points[(i + n - 1) % n].position;
    const Vec3 p1 = points[i].position;
    const Vec3 p2 = points[(i + 1) % n].position;
    const Vec3 p3 = points[(i + 2) % n].position;
    controlDistances_.push_back(s);
    const CatmullRomSegment segment(p0, p1, p2, p3);
    for (int j = 0; j < kDenseSteps; ++j) {
      const float u = static_cast<float>(j) / kDenseSteps;
      const Vec3 p = segment.At(u);
      if (!dense.empty()) s += Distance(dense.back().p, p);
      const float w = points[i].width + (points[(i + 1) % n].width - points[i].width) * Smooth(u);
      dense.push_back({p, w, s});
    }
  }
  s += Distance(dense.back().p, dense.front().p);
  // Repeating the first point at the full length gives the samples before the join an interval to
  // fall in.
  dense.push_back({dense.front().p, dense.front().width, s});
  length_ = s;

  // Equal arc-length samples.
  const std::size_t count = std::max<std::size_t>(8, std::lround(length_ / step));
  // The step is stretched or shrunk to fit a whole number of samples: a 100 m lap at 3 m gets 33
  // samples 3.03 m apart.
  step_ = length_ / static_cast<float>(count);
  samples_.resize(count);
  std::size_t d = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const float at = step_ * static_cast<float>(k);
    // Distances only grow, so d never has to go back; the bound keeps d + 1 inside the polyline.
    while (d + 2 < dense.size() && dense[d + 1].s < at)
      ++d;
    const Dense& a = dense[d];
    const Dense& b = dense[d + 1];
    const float u = b.s > a.s ? (at - a.s) / (b.s - a.s) : 0;
    samples_[k].position = Lerp(a.p, b.p, u);
    samples_[k].width = a.width + (b.width - a.width) * u;
    samples_[k].distance = at;
  }
  for (std::size_t k = 0; k < count; ++k) {
    const Vec3 ahead = samples_[(k + 1) % count].position;
    const Vec3 behind = samples_[(k + count - 1) % count].position;
    samples_[k].forward = Normalized(ahead - behind);
    // Built from the level part of the direction, so the cross-section stays horizontal on a
    // climb.
    samples_[k].right = Normalized(Cross(Vec3::Up(), Horizontal(ahead - behind)));
  }

  // Curvature over a few metres either side, so the sampling itself never reads as a bend.
  const std::size_t reach = std::max<std::size_t>(1, std::lround(2.0f / step_));
  radii_.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const float before = Heading(samples_[(k + count - reach) % count].forward);
    const float after = Heading(samples_[(k + reach) % count].forward);
    const float turn = std::fabs(AngleDelta(before, after));
    // With a reach of 2 and a step of 1 m the arc is 4 m; a turn of 0.1 rad over it means a 40 m
    // radius.
    const float arc = 2 * static_cast<float>(reach) * step_;
    radii_[k] = turn > 1e-6f ? arc / turn : 1e6f;
  }
}

float CentreLine::Wrap(float distance) const {
  if (length_ <= 0) return 0;
  float d = std::fmod(distance, length_);
  if (d < 0) d += length_;
  // A tiny negative distance plus the length can round to the length itself, which must read as 0.
  return d >= length_ ? 0 : d;
}

CentreSample CentreLine::At(float distance) const {
  const float d = Wrap(distance);
  const std::size_t count = samples_.size();
  // The division may round up to count just before the lap's end.
  const std::size_t i = std::min(count - 1, static_cast<std::size_t>(d / step_));
  const CentreSample& a = samples_[i];
  const CentreSample& b = samples_[(i + 1) % count];
  const float u = std::clamp((d - a.distance) / step_, 0.0f, 1.0f);
  CentreSample out;
  out.position = Lerp(a.position, b.position, u);
  out.forward = Normalized(Lerp(a.forward, b.forward, u));
  out.right = Normalized(Lerp(a.right, b.right, u));
  out.width = a.width + (b.width - a.width) * u;
  out.distance = d;
  return out;
}

float CentreLine::RadiusAt(std::size_t i) const {
  return radii_[i];
}

float CentreLine::MinRadius(float from, float span) const {
  float smallest = 1e6f;
  const std::size_t count = samples_.size();
  // The extra step covers a start between samples: span 10 at step 3 checks five samples, 12 m
  // from the first.
  const std::size_t steps = static_cast<std::size_t>(span / step_) + 1;
  const std::size_t start = static_cast<std::size_t>(Wrap(from) / step_);
  for (std::size_t k = 0; k <= steps; ++k)
    smallest = std::min(smallest, radii_[(start + k) % count]);
  return smallest;
}

float CentreLine::GradeAt(std::size_t i) const {
  const Vec3 f = samples_[i].forward;
  const float run = std::sqrt(f.x * f.x + f.z * f.z);
  return run > 1e-6f ? f.y / run : 1e6f;
}

}  // namespace gridline
