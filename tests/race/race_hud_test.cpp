// The race controller's part of the screen: the menu's switches with their captions and stored
// keys, the pause, and the message line.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "content/game_scenes.hpp"
#include "garage/profile_keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/music_controller.hpp"
#include "race/scene_names.hpp"
#include "race_fixture.hpp"

namespace gridline::testing {
namespace {

// A path that finds no object gives "(missing)", so a wrong or vanished object shows up as a
// readable mismatch. An object that is found must carry a UIText: the component is used unchecked.
std::string Caption(const Engine& e, std::string_view path) {
  Object* o = e.Find(path);
  return o ? o->GetComponent<UIText>()->text() : "(missing)";
}

// One switch of the menu as a row of the table below: the controller's method that flips it, the
// profile key it is stored under, and the caption object with its two texts.
struct ToggleCase {
  const char* name;
  void (CarDriver::*press)();
  IntKey key;
  const char* path;
  const char* on;
  const char* off;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const ToggleCase& c, std::ostream* os) {
  *os << c.name;
}

class Toggle : public ::testing::TestWithParam<ToggleCase> {};

// The scratch profile stores no switch, so the first caption checked is the one for an absent key:
// on. Two presses then go off and on again, and caption and profile have to agree after each.
TEST_P(Toggle, FlipsItsSwitchShowsItAndStoresIt) {
  const ToggleCase& c = GetParam();
  RaceFixture race({.track = 0, .car = 0});
  CarDriver& controller = *CarDriver::instance;
  EXPECT_EQ(Caption(race.engine, c.path), c.on);
  (controller.*c.press)();
  EXPECT_EQ(Caption(race.engine, c.path), c.off);
  // The default of -1 is neither stored value, so a key that was not written cannot pass for off
  // here or for on below.
  EXPECT_EQ(race.prefs->GetInt(c.key.name, -1), 0);
  (controller.*c.press)();
  EXPECT_EQ(Caption(race.engine, c.path), c.on);
  EXPECT_EQ(race.prefs->GetInt(c.key.name, -1), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, Toggle,
    ::testing::Values(ToggleCase{"Sound", &CarDriver::Sound, keys::kSoundOn, "/Canvas/Menu/Sound",
                                 "SOUND ON", "SOUND OFF"},
                      ToggleCase{"Music", &CarDriver::Music, keys::kMusicOn, "/Canvas/Menu/Music",
                                 "MUSIC ON", "MUSIC OFF"},
                      ToggleCase{"Shadow", &CarDriver::Shadow, keys::kShadowOn,
                                 "/Canvas/Menu/Shadow", "SHADOW ON", "SHADOW OFF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaceSwitches, SoundAndShadowsActOnTheCarAndTheRenderer) {
  RaceFixture race({.track = 0, .car = 0});
  VehiclePhysics& player = race.Get<VehiclePhysics>(0);
  EXPECT_TRUE(player.audioEnabled());
  EXPECT_EQ(race.engine.shadowQuality(), ShadowQuality::All);
  CarDriver::instance->Sound();
  EXPECT_FALSE(player.audioEnabled());
  CarDriver::instance->Shadow();
  EXPECT_EQ(race.engine.shadowQuality(), ShadowQuality::Disable);
}

TEST(RaceSwitches, ARaceStartsWithTheStoredSwitches) {
  // The lambda runs on the open profile before the race is loaded; set any later, the switches
  // would miss the start. The music key is left out on purpose: absent has to read as on.
  RaceFixture race({.track = 2, .car = 1}, 1, [](PrefsStore& p) {
    p.SetInt(keys::kSoundOn.name, 0);
    p.SetInt(keys::kShadowOn.name, 0);
  });
  EXPECT_FALSE(CarDriver::soundon);
  EXPECT_FALSE(CarDriver::shadowon);
  EXPECT_TRUE(CarDriver::musicon);
  EXPECT_EQ(Caption(race.engine, "/Canvas/Menu/Sound"), "SOUND OFF");
  EXPECT_EQ(Caption(race.engine, "/Canvas/Menu/Shadow"), "SHADOW OFF");
  EXPECT_EQ(Caption(race.engine, "/Canvas/Menu/Music"), "MUSIC ON");
  EXPECT_FALSE(race.Get<VehiclePhysics>(0).audioEnabled());
  EXPECT_EQ(race.engine.shadowQuality(), ShadowQuality::Disable);
}

// Car 3 stands for the field and slot 0 for the sound. Positions and velocities are compared
// exactly, because a held body has to keep its numbers and not merely come close.
TEST(RacePause, HoldsEveryCarWithItsVelocity) {
  RaceFixture race({.track = 0, .car = 0});
  race.RunCountdown();
  race.engine.RunFrames(180);
  RigidBody& body = race.Get<RigidBody>(3);
  const Vec3 before = body.velocity();
  const Vec3 at = race.Car(3)->transform().position();
  // A car that is barely moving would pass the checks below whether or not the pause held it.
  ASSERT_GT(Magnitude(before), 3);

  CarDriver::instance->Pause();
  EXPECT_TRUE(CarDriver::paused);
  EXPECT_EQ(Caption(race.engine, "/Canvas/Pause"), "PAUSED");
  race.engine.RunFrames(300);
  EXPECT_EQ(race.Car(3)->transform().position(), at);
  EXPECT_EQ(body.velocity(), before) << "held, not stopped";
  EXPECT_FALSE(race.Get<VehiclePhysics>(0).audioAudible());

  // The same method resumes. No frame runs between this call and the checks, so physics has had no
  // chance to change the velocity before it is compared.
  CarDriver::instance->Pause();
  EXPECT_EQ(Caption(race.engine, "/Canvas/Pause"), "PAUSE");
  EXPECT_EQ(body.velocity(), before) << "the very velocity it had";
  EXPECT_TRUE(race.Get<VehiclePhysics>(0).audioAudible());
}

// Two things can hold a car: the grid, by making its body kinematic, and the pause. The test lets
// the first end during the second and checks that the pause alone is enough.
TEST(RacePause, ACarReleasedWhilePausedStaysWhereItIsUntilTheResume) {
  RaceFixture race({.track = 3, .car = 0});
  race.engine.RunFrames(60);
  // If the countdown were already over, the pause would begin after the release and the case would
  // not be tested.
  ASSERT_GT(LapCounter::stime, 0) << "still counting down";
  std::array<Vec3, CarDriver::kRoomCars> at;
  for (int i = 0; i < CarDriver::totalCars; ++i)
    at[static_cast<std::size_t>(i)] = race.Car(i)->transform().position();

  CarDriver::instance->Pause();
  // The countdown runs on through the pause and lets the grid go; nothing moves all the same.
  ASSERT_TRUE(race.engine.RunUntil([] { return LapCounter::stime == 0; }, 6));
  race.engine.RunFrames(120);
  for (int i = 0; i < CarDriver::totalCars; ++i) {
    SCOPED_TRACE(i);
    // Without this check a car still held by the grid would also stay in place, and the position
    // below would prove nothing about the pause.
    EXPECT_FALSE(race.Get<RigidBody>(i).isKinematic()) << "released";
    EXPECT_EQ(race.Car(i)->transform().position(), at[static_cast<std::size_t>(i)]);
  }

  CarDriver::instance->Pause();
  race.engine.RunFrames(60);
  EXPECT_GT(Distance(race.Car(0)->transform().position(), at[0]), 1) << "off it goes";
}

// The pause shows both in the controller's static flag and in the engine. The fixture resets
// statics only when it is built and destroyed, so a flag that is clear after this scene change was
// cleared by the game itself.
TEST(RacePause, TheNextRaceStartsUnpaused) {
  RaceFixture race({.track = 0, .car = 0});
  race.RunCountdown();
  CarDriver::instance->Pause();
  ASSERT_TRUE(race.engine.simulationPaused());
  ASSERT_TRUE(race.engine.LoadScene(names::TrackSceneName(1)));
  race.engine.RunFrames(1);
  EXPECT_FALSE(CarDriver::paused);
  EXPECT_FALSE(race.engine.simulationPaused());
  race.engine.RunFrames(1);  // the new race's countdown begins
  // Taken while the new countdown still holds the grid, as the mark from which the car must have
  // moved.
  const Vec3 at = race.Car(0)->transform().position();
  race.RunCountdown();
  race.engine.RunFrames(60);
  EXPECT_GT(Distance(race.Car(0)->transform().position(), at), 1) << "the new race runs";
}

// The second message comes 3 s after the first. At 4.4 s into it, 7.4 s have passed since the
// first, so a timer that was not restarted would have blanked the line long before. Another 0.2 s
// makes 4.6 s, just past the limit of 4.5 s.
TEST(MessageLine, ShowsForFourAndAHalfSecondsAfterTheLastMessage) {
  RaceFixture race({.track = 0, .car = 0});
  CarDriver& controller = *CarDriver::instance;
  // The player's lap counter bound the board; the controller writes on that same line.
  ASSERT_TRUE(CarDriver::btimeText);
  // A line that is gone or inactive reads as empty, whatever text its component still holds.
  const auto shown = [&] {
    UIText* t = CarDriver::btimeText.get();
    return t && t->object().activeInHierarchy() ? t->text() : std::string();
  };
  // Runs whole frames until at least `s` seconds have passed. The limit of s + 1 leaves slack, so
  // the clock and not the limit ends the run.
  const auto runFor = [&](float s) {
    const float end = race.Now() + s;
    race.engine.RunUntil([&] { return race.Now() >= end; }, s + 1);
  };
  controller.WriteMessage("Ada left the room");
  EXPECT_EQ(shown(), "Ada left the room");
  runFor(3);
  controller.WriteMessage("Bob left the room");
  runFor(4.4f);
  EXPECT_EQ(shown(), "Bob left the room") << "the second message has its own 4.5 s";
  runFor(0.2f);
  EXPECT_EQ(shown(), "");
  EXPECT_EQ(controller.mtime, 0);

  // A line whose scene has ended drops the message without a fuss.
  ASSERT_TRUE(race.engine.LoadScene("selectCars"));
  race.engine.RunFrames(1);
  EXPECT_FALSE(CarDriver::btimeText);
  // The controller belongs to the scene that ended, so its handle may be empty too; the call is
  // made only if it is still there.
  if (CarDriver* last = CarDriver::instance.get()) last->WriteMessage("nobody sees this");
}

TEST(HideCanvas, BindsTheBoardAndHidesItForTheOnlineStart) {
  RaceFixture race({.track = 0, .car = 0});
  CarDriver& controller = *CarDriver::instance;
  CarDriver::online = true;
  // The offline start has bound this handle already. Emptying it shows that hideCanvas does the
  // binding itself.
  CarDriver::btimeText = {};
  controller.hideCanvas();
  ASSERT_TRUE(CarDriver::btimeText);
  EXPECT_FALSE(CarDriver::btimeText->object().activeSelf());
  for (std::size_t i = 0; i < static_cast<std::size_t>(kBoardRows); ++i) {
    ASSERT_TRUE(CarDriver::time1Text[i]) << i;
    EXPECT_FALSE(CarDriver::time1Text[i]->object().activeSelf());
    EXPECT_TRUE(CarDriver::bonusText[i]);
  }
  EXPECT_TRUE(CarDriver::startText);
  EXPECT_TRUE(CarDriver::intro);
  EXPECT_EQ(Caption(race.engine, "/Canvas/Lap"), "LAP: 0/0");
  EXPECT_EQ(race.engine.Find("/Canvas/Pause"), nullptr) << "no pause online";
}

}  // namespace
}  // namespace gridline::testing

namespace gridline::testing {
namespace {

// The cars' places at each frame from a moment of the race on, with the race clock.
struct Trace {
  // Both vectors grow by one entry per recorded frame, so index f means the same frame in each.
  std::vector<std::array<Vec3, CarDriver::kRoomCars>> places;
  std::vector<float> clock;
};

// Drives a race for `seconds` of unpaused time and records each frame from `pauseAt` on; zero
// `pausedFrames` means no pause. Track and seed are fixed, so two calls differ only in the pause.
// With 30, 601 and 31, the cars race for 30 s, stand for 601 frames and are then recorded for
// about one more second.
Trace RaceWithPause(float pauseAt, int pausedFrames, float seconds) {
  RaceFixture race({.track = 7, .car = 0}, 5);
  const float start = race.Now();
  Trace t;
  bool paused = false;
  float pausedFor = 0;
  // Time since the start less the pause. `pausedFor` is captured by reference, so once it is set
  // the clock steps back to where the pause began.
  const auto raceTime = [&] { return race.Now() - start - pausedFor; };
  while (raceTime() < seconds) {
    // The frame that first reaches `pauseAt` is recorded before the next pass gets here, so the
    // paused and the plain trace both begin with a frame run before any pause.
    if (pausedFrames > 0 && !paused && raceTime() >= pauseAt) {
      paused = true;
      const float before = race.Now();
      CarDriver::instance->Pause();
      race.engine.RunFrames(pausedFrames);
      CarDriver::instance->Pause();
      pausedFor = race.Now() - before;
    }
    race.engine.RunFrames(1);
    if (raceTime() < pauseAt) continue;
    std::array<Vec3, CarDriver::kRoomCars> p;
    for (int i = 0; i < CarDriver::totalCars; ++i)
      p[static_cast<std::size_t>(i)] = race.Car(i)->transform().position();
    t.places.push_back(p);
    // Simulation time, not the engine's running time used above: this is the clock that must stand
    // still during a pause.
    t.clock.push_back(race.engine.simulationTime() - LapCounter::startTime);
  }
  return t;
}

TEST(RacePause, TheRaceGoesOnFromWhereItStopped) {
  // Ten seconds and one frame of pause in the middle of the first lap (not a whole number of
  // fixed steps); the same race unpaused beside it.
  const Trace plain = RaceWithPause(30, 0, 31);
  const Trace paused = RaceWithPause(30, 601, 31);
  ASSERT_EQ(plain.places.size(), paused.places.size());
  // Two empty traces would have equal sizes and skip the loop, passing without comparing anything.
  ASSERT_FALSE(plain.places.empty());
  for (std::size_t f = 0; f < plain.places.size(); ++f) {
    SCOPED_TRACE(f);
    // To the bit: nothing of the race moved while it was paused.
    ASSERT_EQ(paused.clock[f], plain.clock[f]) << "the race clock counted the pause";
    ASSERT_EQ(paused.places[f], plain.places[f]);
  }
}

}  // namespace
}  // namespace gridline::testing

namespace gridline::testing {
namespace {

TEST(RaceMusic, TheTracksLoopPlaysAndTheSwitchRestartsItOnAFreshObject) {
  RaceFixture race({.track = 4, .car = 0});
  Object* audio = race.engine.Find("/audio");
  ASSERT_NE(audio, nullptr) << "the music's object in the race scene";
  AudioSource* source = audio->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->playing());
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.12f);
  EXPECT_EQ(source->clip->name(), "music4");
  race.engine.RunFrames(120);
  EXPECT_GT(source->positionSeconds(), 1.5);

  // The handle turns false once its object is destroyed, which the raw pointer could not tell.
  const ObjectRef first(audio);
  CarDriver::instance->Music();  // off
  race.engine.RunFrames(1);
  EXPECT_FALSE(first) << "the music's object went";
  EXPECT_EQ(race.engine.Find("/audio"), nullptr);
  CarDriver::instance->Music();  // on again
  Object* again = race.engine.Find("/audio");
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again->GetComponent<AudioSource>(), nullptr);
  // No frame has run since the switch went on, so the position must be exactly 0; a resumed loop
  // would stand past 1.5 s.
  EXPECT_EQ(again->GetComponent<AudioSource>()->positionSeconds(), 0) << "from the beginning";
}

TEST(RaceMusic, ATrackNumberWithoutAClipIsAnErrorAndPlaysNothing) {
  RaceFixture race({.track = 0, .car = 0});
  MusicController& music = *MusicController::instance;
  // The race has started its own loop by now. It is stopped and given a frame to go, so an
  // "/audio" object found at the end could only come from the bad numbers.
  music.stopMusic();
  race.engine.RunFrames(1);
  for (int n : {-1, 10, 1000}) {
    music.playMusic(n);
    EXPECT_TRUE(race.log.HasLine(LogLevel::Error, "no music for track " + std::to_string(n)));
  }
  EXPECT_EQ(race.engine.Find("/audio"), nullptr);
}

TEST(GarageMusic, PlaysItsLoopUnlessTheProfileSaysNo) {
  // -1 is not stored: it stands for a profile without the key, which has to behave like 1.
  for (int zik : {-1, 1, 0}) {
    RaceStaticsReset reset;
    TempDir dir;
    Log log;
    log.StartCapture(false);
    Result<PrefsStore> opened = PrefsStore::Open(dir.path() / "p.db", log);
    ASSERT_TRUE(opened);
    if (zik >= 0) opened->SetInt(keys::kZik.name, zik);
    // Declared after the log and the profile, so it is destroyed before both and they outlive its
    // use of them.
    Engine engine(log, 1);
    engine.SetPrefs(&*opened);
    RegisterGameScenes(engine, ShippedContent());
    ASSERT_TRUE(engine.LoadSceneNow("selectCars"));
    engine.RunFrames(2);
    Object* music = engine.Find("/Music");
    ASSERT_NE(music, nullptr);
    Object* carrier = music->FindChild("zik audio");
    SCOPED_TRACE("zik " + std::to_string(zik));
    if (zik == 0) {
      EXPECT_EQ(carrier, nullptr);
      continue;
    }
    ASSERT_NE(carrier, nullptr);  // absent counts as on
    const AudioSource* source = carrier->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->playing());
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume, 0.75f);
    EXPECT_EQ(source->clip->name(), "garage");
    engine.SetPrefs(nullptr);
  }
}

TEST(RaceKeys, TheMenuButtonsOnTheKeyboard) {
  RaceFixture race({.track = 0, .car = 0});
  // One frame down and one frame up, so that two taps of the same key arrive as two separate
  // presses.
  const auto tap = [&](Key key) {
    race.engine.input().SetKey(key, true);
    race.engine.RunFrames(1);
    race.engine.input().SetKey(key, false);
    race.engine.RunFrames(1);
  };
  tap(Key::P);
  EXPECT_TRUE(CarDriver::paused);
  tap(Key::P);
  EXPECT_FALSE(CarDriver::paused);
  // Sound, music and shadows start on with this empty profile, so a single tap must leave each one
  // off.
  tap(Key::S);
  EXPECT_FALSE(CarDriver::soundon);
  tap(Key::M);
  EXPECT_FALSE(CarDriver::musicon);
  tap(Key::H);
  EXPECT_FALSE(CarDriver::shadowon);
  EXPECT_EQ(race.prefs->GetInt(keys::kShadowOn.name, -1), 0);
}

}  // namespace
}  // namespace gridline::testing
