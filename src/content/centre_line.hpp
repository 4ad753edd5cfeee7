#pragma once

#include <vector>

#include "content/track_spec.hpp"
#include "platform/math/vec3.hpp"

namespace gridline {

// One cross-section of the road.
struct CentreSample {
  Vec3 position;       // m, on the road's surface at the centre
  Vec3 forward;        // unit, along the driving direction (climbs with the road)
  Vec3 right;          // unit, horizontal, to the right of the driving direction
  float width = 0;     // m, road width here
  float distance = 0;  // m along the centre line after control point 0
};

// The smooth closed centre line through a track's control points (centripetal Catmull-Rom),
// sampled at equal steps of arc length. The last sample joins the first; none is repeated.
class CentreLine {
 public:
  CentreLine() = default;
  // `points` needs at least 3 entries; `step` is the wanted spacing of the samples (m).
  CentreLine(const std::vector<TrackControlPoint>& points, float step);

  float length() const { return length_; }
  float step() const { return step_; }
  std::size_t size() const { return samples_.size(); }
  const std::vector<CentreSample>& samples() const { return samples_; }
  const CentreSample& operator[](std::size_t i) const { return samples_[i]; }
  // Distance along the line of each control point.
  const std::vector<float>& controlPointDistances() const { return controlDistances_; }

  // The section at `distance` (wrapped into one lap), interpolated between samples.
  CentreSample At(float distance) const;
  // Horizontal radius of curvature at sample i (m; very large on straights).
  float RadiusAt(std::size_t i) const;
  // Smallest horizontal radius over [from, from + span] (m).
  float MinRadius(float from, float span) const;
  // Rise over run at sample i.
  float GradeAt(std::size_t i) const;
  // Wraps a distance into [0, length).
  float Wrap(float distance) const;

 private:
  float length_ = 0;
  float step_ = 0;
  std::vector<CentreSample> samples_;
  std::vector<float> radii_;
  std::vector<float> controlDistances_;
};

}  // namespace gridline
