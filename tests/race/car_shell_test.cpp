// A car's shell and the track: the wheels carry a car on the road, the shell passes through
// the road and verges, and the ground holds whatever falls.

#include <gtest/gtest.h>

#include "platform/math/quat.hpp"
#include "race/scene_names.hpp"
#include "race_fixture.hpp"

namespace gridline::testing {
namespace {

constexpr int kTrack = 8;  // the hilliest: its road runs up to 28 m over the ground

TEST(CarShell, RidesTheRoadOnItsWheelsAndFallsThroughItUpsideDown) {
  struct Case {
    const char* name;
    bool upsideDown;
  };
  for (const Case c : {Case{"on its wheels", false}, Case{"upside down", true}}) {
    SCOPED_TRACE(c.name);
    RaceOptions options;
    options.track = kTrack;
    RaceFixture race(options);
    race.RunCountdown();
    // The others parked far away, so nothing but the track is near.
    for (int slot = 1; slot < CarDriver::totalCars; ++slot) {
      race.Car(slot)->GetComponent<RigidBody>()->SetKinematic(true);
      race.Car(slot)->transform().SetPosition({-5000, 0, 100.0f * static_cast<float>(slot)});
    }
    // The highest waypoint of the lap.
    Vec3 top{};
    for (int i = 1;; ++i) {
      const Object* wp = race.engine.Find(names::WaypointLineName(1) + "/" +
                                          names::kWaypointPrefix + std::to_string(i));
      if (!wp) break;
      if (wp->transform().position().y > top.y) top = wp->transform().position();
    }
    const float ground = ShippedContent()->tracks[kTrack]->track.layout.groundHeight;
    ASSERT_GT(top.y - ground, 10) << "a road high over the ground";
    Object& car = *race.Car(0);
    const Quat facing = car.transform().rotation();
    car.transform().SetPositionAndRotation(
        top + Vec3{0, 1.5f, 0},
        c.upsideDown ? facing * Quat::AngleAxis(180, Vec3{0, 0, 1}) : facing);
    race.engine.RunFrames(static_cast<int>(3 / kHeadlessFrameDelta));
    const float y = car.transform().position().y;
    if (c.upsideDown) {
      EXPECT_LT(y, top.y - 5) << "through the road";
      // Not falling for ever: the ground, or the floor 2 m under it, holds it.
      EXPECT_GT(y, ground - 3) << "held under the road";
    } else {
      EXPECT_GT(y, top.y - 1) << "still up on the road";
    }
  }
}

}  // namespace
}  // namespace gridline::testing
