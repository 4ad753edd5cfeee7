// Every track can be driven: a plain centre-line follower (test code, not the game's AI) laps
// each track at a moderate speed on a real car, never leaving the road or turning over, and the
// lap gate reports each crossing exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/car_template_builder.hpp"
#include "content/game_scenes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/scene_names.hpp"
#include "shipped_content.hpp"

namespace gridline::testing {
namespace {

constexpr float kCruiseKmh = 40;       // moderate: well under every car's top speed
constexpr float kLateralAccel = 3.5f;  // m/s^2 the follower allows itself in bends
constexpr float kLookahead = 9;        // m along the centre line

// Steers at a point a little ahead on the centre line and holds a speed the next bends allow.
class CentreLineFollower : public Behaviour<CentreLineFollower> {
 public:
  explicit CentreLineFollower(const CentreLine* line) : line_(line) {}

  float travelled = 0;  // m along the centre line since the start, unwrapped
  float lateral = 0;    // m from the centre line, last step
  float width = 0;      // m, road width at the car, last step

  void Start() override { index_ = Nearest(transform().position(), 0, line_->size()); }

  void FixedUpdate() override {
    auto* car = object().GetComponent<VehiclePhysics>();
    const Vec3 p = transform().position();
    // The car moves a few samples per step at most: search around the last one.
    const std::size_t n = line_->size();
    const std::size_t next = Nearest(p, index_ + n - 8, 24);
    float delta = (*line_)[next].distance - (*line_)[index_].distance;
    if (delta < -line_->length() / 2) delta += line_->length();
    if (delta > line_->length() / 2) delta -= line_->length();
    travelled += delta;
    index_ = next;
    const CentreSample& here = (*line_)[index_];
    lateral = Dot(p - here.position, here.right);
    width = here.width;

    const CentreSample ahead = line_->At(here.distance + kLookahead);
    const Vec3 to = ahead.position - p;
    const Vec3 fwd = transform().forward();
    const Vec3 right = transform().right();
    const float angle =
        std::atan2(Dot(to, right), Dot(to, fwd)) * 180.0f / std::numbers::pi_v<float>;
    const float steer = std::clamp(angle / car->maxSteerAngle() * 1.5f, -1.0f, 1.0f);

    const float radius = line_->MinRadius(here.distance, 35);
    const float bendKmh = std::sqrt(kLateralAccel * radius) * kKmhPerMps;
    const float wanted = std::min(kCruiseKmh, bendKmh);
    const float speed = car->currentSpeed();
    const float throttle = speed < wanted ? 0.58f : 0.0f;
    const float brake = speed > wanted + 4 ? 0.5f : 0.0f;
    car->SetInputs(steer, throttle, brake, 0);
  }

 private:
  std::size_t Nearest(Vec3 p, std::size_t from, std::size_t count) const {
    const std::size_t n = line_->size();
    std::size_t best = from % n;
    float bestDist = SqrMagnitude((*line_)[best].position - p);
    for (std::size_t k = 1; k < count; ++k) {
      const std::size_t i = (from + k) % n;
      const float d = SqrMagnitude((*line_)[i].position - p);
      if (d < bestDist) {
        bestDist = d;
        best = i;
      }
    }
    return best;
  }

  const CentreLine* line_;
  std::size_t index_ = 0;
};

class GateCounter : public Behaviour<GateCounter> {
 public:
  int entries = 0;
  void OnTriggerEnter(Collider& other) override {
    if (other.object().name() == "newlap") ++entries;
  }
};

class Drivability : public ::testing::TestWithParam<int> {};

TEST_P(Drivability, CentreLineFollowerLapsOnTheRoad) {
  const int number = GetParam();
  const auto content = ShippedContent();
  ASSERT_TRUE(content);
  const TrackAssets& track = *content->tracks[number];
  const TrackLayout& layout = track.track.layout;
  const CarSpec& spec = content->cars.cars[number % content->cars.cars.size()];

  Log log;
  log.StartCapture(false);
  Engine engine(log, 7);
  RegisterGameScenes(engine, content);
  ASSERT_TRUE(engine.LoadSceneNow(names::TrackSceneName(number)));
  Object* slot = engine.Find("/Ranks/SB_1");
  ASSERT_NE(slot, nullptr);

  Object& car = BuildCarTemplate(engine.activeScene(), spec);
  car.transform().SetPositionAndRotation(slot->transform().position() + Vec3{0, 0.3f, 0},
                                         slot->transform().rotation());
  auto& follower = car.AddComponent<CentreLineFollower>(&layout.centre);
  auto& gate = car.AddComponent<GateCounter>();
  engine.RunFrames(1, kFixedStep);

  // Distance from the start slot to the gate, along the line.
  float toGate = 0;
  {
    float best = 1e30f;
    for (const CentreSample& s : layout.centre.samples()) {
      const float d = SqrMagnitude(s.position - slot->transform().position());
      if (d < best) {
        best = d;
        toGate = layout.centre.Wrap(layout.gateDistance - s.distance);
      }
    }
  }
  const float goal = toGate + layout.centre.length() + 15;  // one lap past the first crossing

  float worstLateral = -1e30f;  // m past the road edge, negative while on the road
  float worstUp = 1;
  int crossings = 0;
  const float maxSeconds = layout.centre.length() / (15 / kKmhPerMps) + 30;
  bool done = engine.RunUntil(
      [&] {
        worstLateral = std::max(worstLateral, std::fabs(follower.lateral) - follower.width / 2);
        worstUp = std::min(worstUp, car.transform().up().y);
        const int passed =
            follower.travelled >= toGate
                ? 1 + static_cast<int>((follower.travelled - toGate) / layout.centre.length())
                : 0;
        crossings = std::max(crossings, passed);
        return follower.travelled >= goal;
      },
      maxSeconds, kFixedStep);

  EXPECT_TRUE(done) << "lap not finished in " << maxSeconds << " s; travelled "
                    << follower.travelled << " of " << goal << " m";
  EXPECT_LE(worstLateral, 0.0f) << "car centre left the road by " << worstLateral << " m";
  EXPECT_GT(worstUp, 0.8f) << "car tilted or flipped";
  EXPECT_EQ(crossings, 2);
  EXPECT_EQ(gate.entries, crossings) << "one trigger entry per crossing of the gate";
}

INSTANTIATE_TEST_SUITE_P(Tracks, Drivability, ::testing::Range(0, kTrackCount),
                         [](const auto& info) { return "Track" + std::to_string(info.param); });

}  // namespace
}  // namespace gridline::testing
