#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../content/shipped_content.hpp"
#include "modes/headless_race.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/lap_counter.hpp"
#include "race_statics_reset.hpp"
#include "support/temp_dir.hpp"

namespace gridline::testing {

// A shipped track loaded as an offline race would load it, on a scratch profile. `prepare` runs
// on the profile before the race starts (to store tuning, switches or a name).
struct RaceFixture {
  RaceStaticsReset reset;
  TempDir dir{"gridline-race-test"};
  Log log;
  std::optional<PrefsStore> prefs;
  Engine engine;

  explicit RaceFixture(RaceOptions options = {}, std::uint64_t seed = 1,
                       const std::function<void(PrefsStore&)>& prepare = {},
                       std::shared_ptr<const GameContent> content = ShippedContent())
      : engine(log, seed) {
    log.StartCapture(false);
    Result<PrefsStore> opened = PrefsStore::Open(dir.path() / "profile.db", log);
    EXPECT_TRUE(opened) << opened.error();
    prefs.emplace(std::move(*opened));
    if (prepare) prepare(*prefs);
    StartOfflineRace(engine, std::move(content), *prefs, options);
    // The first frame of the race: every component has started, the countdown runs.
    engine.RunFrames(1);
  }

  Object* Car(int slot) const {
    return CarDriver::instance ? CarDriver::instance->cars[static_cast<std::size_t>(slot)].get()
                               : nullptr;
  }
  template <class T>
  T& Get(int slot) const {
    Object* car = Car(slot);
    EXPECT_NE(car, nullptr) << "slot " << slot;
    T* c = car ? car->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << "slot " << slot;
    return *c;
  }
  float Now() const { return engine.time().time; }
  // Frames until the countdown has released the cars.
  void RunCountdown() {
    ASSERT_TRUE(engine.RunUntil([] { return LapCounter::stime == 0; }, 10));
  }
  // Holds every car where it is, so a test decides alone when laps happen.
  void HoldCars() const {
    for (int i = 0; i < CarDriver::totalCars; ++i) {
      if (Object* car = Car(i)) car->GetComponent<RigidBody>()->SetKinematic(true);
    }
  }
};

}  // namespace gridline::testing
