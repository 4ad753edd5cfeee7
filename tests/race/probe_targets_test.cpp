// The AI's probes in a race look only at the other cars, and of those only at the ones within
// their reach: whatever is culled on the way, a car anywhere round the probing car is seen
// exactly when one of the probes meets it.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_driver_controller.hpp"
#include "platform/math/quat.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/scene.hpp"
#include "race_fixture.hpp"
#include "support/grid_variant.hpp"

namespace gridline::testing {
namespace {

constexpr int kTrack = 9;
constexpr float kBackOff = 0.5f;  // m behind its start a probe is cast from

// The probes the AI steers by, as pairs of its probe points; the first three look ahead, and
// alone tell whether to brake.
constexpr std::size_t kFrontProbes = 3;
constexpr std::array<std::pair<const char*, const char*>, 9> kProbes{{
    {"ViewPoint", "viewPointEndGO"},
    {"viewPointLeftGO", "viewPointLeftEndGO"},
    {"viewPointRightGO", "viewPointRightEndGO"},
    {"viewPointLeftGO", "leftDirectionGO"},
    {"viewPointRightGO", "rightDirectionGO"},
    {"leftFrontSideGO", "leftFrontSideEndGO"},
    {"leftRearSideGO", "leftRearSideEndGO"},
    {"rightFrontSideGO", "rightFrontSideEndGO"},
    {"rightRearSideGO", "rightRearSideEndGO"},
}};

TEST(ProbeTargets, ACarIsSeenExactlyWhenAProbeMeetsIt) {
  // Eight cars are scanned one by one; a bigger grid asks the broadphase for the near ones.
  for (const int cars : {8, 24}) {
    SCOPED_TRACE(std::to_string(cars) + " cars");
    Result<std::shared_ptr<const GameContent>> content =
        WithGridOf(*ShippedContent(), kTrack, cars);
    ASSERT_TRUE(content) << content.error();
    RaceOptions options;
    options.track = kTrack;
    options.cars = cars;
    RaceFixture race(options, 1, {}, *content);
    race.RunCountdown();
    race.HoldCars();
    Object& car = *race.Car(1);
    Object& other = *race.Car(2);
    for (int slot = 3; slot < cars; ++slot)
      race.Car(slot)->transform().SetPosition({-5000, 0, 50.0f * static_cast<float>(slot)});
    // Turned off the world's axes, so the probes' box is not the car's own.
    car.transform().SetRotation(Quat::Euler(0, 37, 0));
    AIDriverController& ai = race.Get<AIDriverController>(1);
    const RigidBody* own = car.GetComponent<RigidBody>();
    std::vector<const RigidBody*> bodies;
    for (int slot = 0; slot < cars; ++slot) {
      if (slot != 1) bodies.push_back(race.Car(slot)->GetComponent<RigidBody>());
    }
    PhysicsWorld& world = race.engine.activeScene().physics();

    int seen = 0, unseen = 0;
    for (float right = -16; right <= 16; right += 1.5f) {
      for (float ahead = -14; ahead <= 20; ahead += 1.5f) {
        const Quat turn = car.transform().rotation() * Quat::Euler(0, 20 * right, 0);
        other.transform().SetPositionAndRotation(car.transform().TransformPoint({right, 0, ahead}),
                                                 turn);
        race.engine.RunFrames(2);  // a physics step, so the world has the car where it stands
        bool expected = false, expectedFront = false;
        for (std::size_t k = 0; k < kProbes.size(); ++k) {
          const Object* a = car.FindChild(kProbes[k].first);
          const Object* b = car.FindChild(kProbes[k].second);
          ASSERT_TRUE(a && b) << kProbes[k].first << " " << kProbes[k].second;
          const Vec3 p = a->transform().position(), q = b->transform().position();
          RaycastHit hit;
          expected = expected || world.Linecast(p - Normalized(q - p) * kBackOff, q, hit, bodies,
                                                ai.visibleLayers);
          if (k + 1 == kFrontProbes) expectedFront = expected;
        }
        ASSERT_EQ(own->transform().position(), car.transform().position());
        bool hit = false;
        ai.ObstacleAvoidanceSteering(hit);
        EXPECT_EQ(hit, expected) << right << " m right, " << ahead << " m ahead";
        EXPECT_EQ(ai.ObstacleAvoidanceFrontDetection(), expectedFront)
            << "the front probes alone, " << right << " m right, " << ahead << " m ahead";
        (expected ? seen : unseen) += 1;
      }
    }
    // The placements cover both sides of the probes' reach.
    EXPECT_GT(seen, 40);
    EXPECT_GT(unseen, 100);
  }
}

}  // namespace
}  // namespace gridline::testing
