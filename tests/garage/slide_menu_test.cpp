// The garage controller in the shipped garage scene: the carousel, buying, the credits panel,
// the tuning rows and the message line, on a real profile file.

#include "garage/slide_menu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <set>
#include <string>

#include "content/game_scenes.hpp"
#include "content/shipped_content.hpp"
#include "garage/local.hpp"
#include "garage/profile_keys.hpp"
#include "garage/rate_manager.hpp"
#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_image.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_driver.hpp"
#include "race/race_statics.hpp"
#include "race/scene_names.hpp"
#include "services/controller.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;
using testing::TempDir;

// Runs the shipped garage on a fresh profile, one fixed step at a time. A test writes the profile
// keys it needs first and calls Open afterwards, because the garage takes them up as it loads. The
// engine is declared after the store it points to, so it is destroyed first.
class Garage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The race state is static and would carry over from one test to the next, so it is cleared
    // both before and after.
    ResetRaceStatics();
    log.StartCapture(false);
    ASSERT_TRUE(opened) << opened.error();
    ASSERT_TRUE(ShippedContent());
    engine.SetPrefs(&*opened);
  }
  void TearDown() override { ResetRaceStatics(); }

  // Loads the garage (again, as after a race) and runs its first frame.
  SlideMenu& Open() {
    // The scenes may be registered only once per engine, while a test may open the garage several
    // times.
    if (!registered_) RegisterGameScenes(engine, ShippedContent());
    registered_ = true;
    EXPECT_TRUE(engine.LoadSceneNow(names::kGarageScene));
    engine.Frame(kFixedStep);
    // A fatal assertion cannot be used in a function that returns a value, so a missing menu is
    // only reported here. Each load makes a new menu; a reference from an earlier Open must not be
    // used after the next one.
    EXPECT_TRUE(SlideMenu::instance);
    return *SlideMenu::instance;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      engine.Frame(kFixedStep);
  }
  std::string Text(const ObjectRef& o) const {
    // A missing object or one without a text also gives "", so an empty result does not tell these
    // apart.
    const UIText* t = o ? o->GetComponent<UIText>() : nullptr;
    return t ? t->text() : "";
  }
  // Looks at the object's own flag only; a hidden parent would not be noticed.
  bool Shown(const ObjectRef& o) const { return o && o->activeSelf(); }
  // A click leaves an object named "audioonce" in the scene, and those are counted. Compare counts
  // taken shortly before and after an action rather than relying on a total.
  int Clicks() const {
    int n = 0;
    engine.activeScene().ForEachObject([&](Object& o) { n += o.name() == "audioonce"; });
    return n;
  }
  PrefsStore& prefs() { return *opened; }
  int Price(int car) const {
    // Read from the shipped content, so a changed price does not break the purchase tests.
    return ShippedContent()->cars.cars[static_cast<std::size_t>(car)].price;
  }

  TempDir dir{"gridline-garage"};
  Log log;
  Result<PrefsStore> opened = PrefsStore::Open(dir.path() / "profile.db", log);
  Engine engine{log, 5};
  bool registered_ = false;
};

TEST_F(Garage, AFreshProfileOwnsTheStarterCarsAndShowsTheFirst) {
  SlideMenu& menu = Open();
  EXPECT_EQ(menu.carCount(), static_cast<int>(ShippedContent()->cars.cars.size()));
  for (int car = 0; car < 3; ++car)
    EXPECT_TRUE(ReadCarOwned(prefs(), car)) << car;
  EXPECT_FALSE(ReadCarOwned(prefs(), 3));
  EXPECT_EQ(menu.credText->text(), "CREDITS: 500");
  EXPECT_EQ(menu.scoreText->text(), "SCORE: 0");
  EXPECT_EQ(Text(menu.gowarn), Local::loc.at("available"));
  EXPECT_EQ(Text(menu.getSelect), "PLAY NOW");
  EXPECT_FALSE(Shown(menu.getCar));
  EXPECT_TRUE(Shown(menu.carAvailable));
  // The first car has no neighbour on the left, so only the right arrow is offered.
  EXPECT_FALSE(Shown(menu.bleft));
  EXPECT_TRUE(Shown(menu.bright));
  EXPECT_TRUE(Shown(menu.tuningButtons.front()));
}

TEST_F(Garage, TheCaptionsSpeakTheDevicesLanguage) {
  const struct {
    const char* language;
    const char* online;
    const char* status;  // a car not owned
    const char* hide;
    int buySize, messageSize;
  } cases[] = {{"en", "Online Race", "GET/SELECT CAR FIRST", "HIDE", 32, 60},
               {"fr", "Course en Ligne", "Selectionner Voiture", "CACHER", 28, 50},
               {"es", "Carrera en linea", "Selecciona primero el carro", "ESCONDER", 32, 48},
               {"pt", "Online Race", "GET/SELECT CAR FIRST", "HIDE", 32, 60}};
  // Car 3 is not owned in a fresh profile, which brings up the status caption that asks for a car
  // first.
  WriteInt(prefs(), keys::kIndex, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // Set before the load, since the captions are chosen as the garage starts. There is no set for
    // "pt", which has to come out the same as "en".
    engine.SetSystemLanguage(c.language);
    Open();
    SlideMenu& menu = *SlideMenu::instance;
    EXPECT_EQ(menu.ton->text(), c.online);
    EXPECT_EQ(Text(menu.getSelect), c.status);
    EXPECT_EQ(menu.tgcar->fontSize(), c.buySize);
    EXPECT_EQ(menu.gowarn->GetComponent<UIText>()->fontSize(), c.messageSize);
    EXPECT_EQ(menu.thide->text(), c.hide);
  }
}

// Values no garage writes (an edit by hand) read as the nearest valid one, said once each and
// written back, so a payout adds to the balance the garage showed.
TEST_F(Garage, AProfileEditedByHandReadsAsTheNearestValidValues) {
  WriteInt(prefs(), keys::kCred, -500);
  WriteInt(prefs(), keys::kScore, -3);
  WriteInt(prefs(), keys::kIndex, 99);
  SlideMenu& menu = Open();
  // An index of 99 goes back to 0, the first car, not to the last one in the row.
  EXPECT_EQ(menu.shownCar(), 0);
  EXPECT_EQ(menu.credText->text(), "CREDITS: 0");
  EXPECT_EQ(menu.scoreText->text(), "SCORE: 0");
  // Both actions make the garage look at the balance again. The count below must still be 1, which
  // shows that the warning is not repeated on later reads.
  menu.GetCar();
  menu.speedPlus();  // refused: 0 credits
  int credLines = 0;
  for (const LogLine& line : log.captured())
    credLines += line.text.find("\"cred\" holds -500") != std::string::npos;
  EXPECT_EQ(credLines, 1);
  EXPECT_TRUE(log.HasLine(LogLevel::Warning, "\"index\" holds 99"));
  EXPECT_TRUE(log.HasLine(LogLevel::Warning, "\"score\" holds -3"));
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 0);
  EXPECT_EQ(ReadInt(prefs(), keys::kScore), 0);
  EXPECT_EQ(ReadInt(prefs(), keys::kIndex), 0);
  EXPECT_FALSE(prefs().HasUnsavedChanges()) << "the mended values are saved";
}

TEST_F(Garage, ATuningLevelEditedFarOutReadsAsTheNearestALevelCanBe) {
  WriteCarTuning(prefs(), 0, CarKeySuffix::CSpeed, 50);
  WriteCarTuning(prefs(), 0, CarKeySuffix::MSpeed, 50);
  WriteCarTuning(prefs(), 0, CarKeySuffix::CAccel, -7);
  WriteCarTuning(prefs(), 0, CarKeySuffix::MAbs, std::numeric_limits<float>::quiet_NaN());
  Open();
  // The levels 1 and 0 come from the mended profile: a missing key of either kind would have read
  // as the default of 0.5 instead.
  EXPECT_FLOAT_EQ(ReadCarTuning(prefs(), 0, CarKeySuffix::CSpeed, {}), 1);
  EXPECT_FLOAT_EQ(ReadCarTuning(prefs(), 0, CarKeySuffix::CAccel, {}), 0);
  EXPECT_FLOAT_EQ(ReadPlayerTuning(prefs(), 0, {}).aspeed, 80) << "the race gets level 1's speed";
  EXPECT_TRUE(log.HasLine(LogLevel::Warning, "\"car_0_cspeed\" holds 50"));
  EXPECT_TRUE(log.HasLine(LogLevel::Warning, "\"car_0_caccel\" holds -7"));
  EXPECT_TRUE(log.HasLine(LogLevel::Warning, "\"car_0_mabs\" holds nan"));
  EXPECT_FALSE(log.HasLine(LogLevel::Warning, "car_0_cabs")) << "an untouched key says nothing";
}

// From car 0 to car 1 the row moves a quarter of the way each step and snaps within 0.05;
// arrows pressed while it slides are ignored.
TEST_F(Garage, TheRowSlidesAQuarterOfTheWayAndSnaps) {
  SlideMenu& menu = Open();
  menu.Right();
  EXPECT_EQ(menu.index1, 1);
  // Each step adds a quarter of what is left: 0.25, then 0.25 + 0.75 / 4 = 0.4375, then 0.4375 +
  // 0.5625 / 4 = 0.578125, and so on. index is where the row is drawn, index1 the car it is
  // heading for.
  const float expected[] = {0.25f, 0.4375f, 0.578125f, 0.68359375f};
  for (float e : expected) {
    Steps(1);
    EXPECT_NEAR(menu.index, e, 1e-5f);
  }
  const int clicks = Clicks();
  menu.Right();
  menu.Left();
  EXPECT_EQ(menu.index1, 1) << "ignored while sliding";
  EXPECT_EQ(Clicks(), clicks) << "not even a click";
  // The gap shrinks by the factor 0.75: about 0.056 after ten steps and 0.042 after eleven, which
  // is within the snap. Four steps are already done, so roughly seven remain. The cap of 100 keeps
  // a row that never settles from hanging the test.
  int steps = 0;
  while (!menu.atRest() && steps < 100) {
    Steps(1);
    ++steps;
  }
  // Exact on purpose: without the snap the row would only creep towards 1 and the arrows would
  // stay blocked for much longer.
  EXPECT_EQ(menu.index, 1.0f);
  EXPECT_LT(steps, 12);
  float lastStep = SlideStep(0, 1);
  for (int i = 0; i < 20 && lastStep != 1; ++i)
    lastStep = SlideStep(lastStep, 1);
  EXPECT_EQ(lastStep, 1.0f);
}

// The display copies are held in the air at their display scale: their drawn wheels keep the
// resting pose, under the wheel mounts and on the floor, over the turntable the shown car
// spins on, and nothing drawn on them is solid.
TEST_F(Garage, TheDisplayCarsStandOnTheirWheels) {
  SlideMenu& menu = Open();
  Steps(20);
  const Object* turntable = engine.activeScene().Find("/Garage/Turntable");
  ASSERT_NE(turntable, nullptr);
  // The full vertical scale is added for the turntable, while the wheels below use half of theirs:
  // a wheel's scale is its diameter.
  const float turntableTop =
      turntable->transform().position().y + turntable->transform().lossyScale().y;
  ASSERT_EQ(menu.instances.size(), ShippedContent()->cars.cars.size());
  for (const ObjectRef& ref : menu.instances) {
    ASSERT_TRUE(ref);
    Object& car = *ref;
    SCOPED_TRACE(car.name());
    const float floor = car.transform().position().y;
    for (const char* wheel : {"FL", "FR", "RL", "RR"}) {
      SCOPED_TRACE(wheel);
      const Object* drawn = car.FindChild(std::string("Tyre") + wheel);
      const Object* mount = car.FindChild(std::string("Wheel") + wheel);
      ASSERT_NE(drawn, nullptr);
      ASSERT_NE(mount, nullptr);
      const Vec3 centre = drawn->transform().position();
      const float lowest = centre.y - drawn->transform().lossyScale().y * 0.5f;
      // The lowest point of the tyre may not dip into the floor or the turntable, whichever is
      // higher, and may float less than 3 cm above the floor.
      EXPECT_GE(lowest, std::max(floor, turntableTop));
      EXPECT_LT(lowest, floor + 0.03f);
      const Vec3 above = mount->transform().position();
      // Only the sideways distance counts, as the mount may be higher than the wheel's centre.
      EXPECT_NEAR(std::hypot(centre.x - above.x, centre.z - above.z), 0, 1e-3f);
    }
    for (const char* part : {"Body", "TyreFL", "TyreFR", "TyreRL", "TyreRR"}) {
      car.FindChild(part)->ForEachDescendant(
          [&](Object& o) { EXPECT_EQ(o.GetComponent<Collider>(), nullptr) << o.name(); });
    }
  }
}

TEST_F(Garage, TheArrowsStopAtTheEndsAndStillClick) {
  SlideMenu& menu = Open();
  const int clicks = Clicks();
  menu.Left();
  EXPECT_EQ(menu.index1, 0);
  EXPECT_FALSE(Shown(menu.bleft));
  EXPECT_TRUE(Shown(menu.bright));
  // At the end of the row the press still clicks, unlike a press during a slide, which is dropped
  // without a sound.
  EXPECT_EQ(Clicks(), clicks + 1);
}

struct PurchaseCase {
  const char* name;
  // The balance is set to the price plus this, so it is also what remains after a purchase: 250, 0
  // or, one credit short, no purchase at all.
  int creditsOver;  // balance minus the price
  bool bought;
};

// Garage is a plain fixture, so the parameter comes in through WithParamInterface instead of a
// second TestWithParam base.
class GaragePurchase : public Garage, public ::testing::WithParamInterface<PurchaseCase> {};

// The car at index 3 is the first that costs credits.
TEST_P(GaragePurchase, BuysWithEnoughCreditsElseWarnsAndOpensThePanel) {
  const PurchaseCase& c = GetParam();
  WriteInt(prefs(), keys::kIndex, 3);
  WriteInt(prefs(), keys::kCred, Price(3) + c.creditsOver);
  SlideMenu& menu = Open();
  EXPECT_TRUE(Shown(menu.getCar));
  EXPECT_EQ(menu.priceText->text(), "BUY FOR " + std::to_string(Price(3)) + " CREDITS");
  EXPECT_FALSE(Shown(menu.tuningButtons.front()));
  menu.GetCar();
  EXPECT_EQ(ReadCarOwned(prefs(), 3), c.bought);
  if (c.bought) {
    EXPECT_EQ(ReadInt(prefs(), keys::kCred), c.creditsOver);
    EXPECT_EQ(menu.credText->text(), "CREDITS: " + std::to_string(c.creditsOver));
    EXPECT_FALSE(Shown(menu.getCar));
    EXPECT_TRUE(Shown(menu.tuningButtons.front())) << "tuning at once, without moving";
    EXPECT_EQ(menu.cindex1, SlideMenu::kPanelClosed);
    // Pressed again on the car now owned, it charges nothing.
    menu.GetCar();
    // Without the check for ownership a second press would charge the price again, or with too few
    // credits left open the panel for a car already bought.
    EXPECT_EQ(ReadInt(prefs(), keys::kCred), c.creditsOver);
  } else {
    EXPECT_EQ(ReadInt(prefs(), keys::kCred), Price(3) + c.creditsOver);
    EXPECT_EQ(Text(menu.gowarn), "NOT ENOUGH CREDITS - GET CREDITS NOW");
    EXPECT_EQ(menu.cindex1, SlideMenu::kPanelOpen);
    // The warning goes after 5 s; the panel slides 480 units in 24 steps.
    Steps(24);
    EXPECT_EQ(menu.cindex, SlideMenu::kPanelOpen);
    // Fifty steps make a second, so these 250 come on top of the 24 above and carry the warning
    // past its 5 s.
    Steps(5 * 50);
    EXPECT_FALSE(Shown(menu.gowarn));
    EXPECT_EQ(menu.twarn, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GaragePurchase,
                         ::testing::Values(PurchaseCase{"Plenty", 250, true},
                                           PurchaseCase{"ExactlyThePrice", 0, true},
                                           PurchaseCase{"OneShort", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The garage's buttons move the profile's levels: paid steps take 10 credits; a refused one
// warns and opens the panel; the race reads the applied speed.
TEST_F(Garage, TuningStepsTakeCreditsAndReachTheProfile) {
  // Enough for one paid step but not two: 19 - 10 = 9, and 9 is less than the 10 the next step
  // costs.
  WriteInt(prefs(), keys::kCred, 19);
  SlideMenu& menu = Open();
  const float before = ReadPlayerTuning(prefs(), 0, {52, 0.72f, 0.6f}).aspeed;
  menu.speedPlus();
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 9);
  const float after = ReadPlayerTuning(prefs(), 0, {52, 0.72f, 0.6f}).aspeed;
  EXPECT_NEAR(after - before, 0.4f, 1e-3f) << "0.01 of a level is 0.4 km/h";
  menu.speedPlus();
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 9) << "refused with 9 credits";
  EXPECT_EQ(Text(menu.gowarn), "NOT ENOUGH CREDITS - GET CREDITS NOW");
  EXPECT_EQ(menu.cindex1, SlideMenu::kPanelOpen);
  // Going down gives no credits back and going up again costs none, so the balance stays at 9.
  // Only a step above the highest level already bought is paid for.
  menu.speedMinus();
  menu.speedPlus();
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 9) << "back up to the bought level is free";
  EXPECT_TRUE(log.HasLine(LogLevel::Info, "speed:"));
}

// ---- Launching a race --------------------------------------------------------------------------

TEST_F(Garage, ALaunchRefusesACarNotOwnedAndChangesNothing) {
  SlideMenu& menu = Open();
  for (int i = 0; i < 3; ++i) {
    menu.Right();
    // A press is ignored while the row slides, and a slide takes about eleven steps, so 30 are
    // plenty before the next press.
    Steps(30);
  }
  ASSERT_EQ(menu.index1, 3);
  const int nrate = ReadInt(prefs(), keys::kNRate);
  menu.Offline();
  EXPECT_EQ(Text(menu.gowarn), "YOU MUST GET THIS CAR FIRST");
  EXPECT_EQ(SlideMenu::nextRace, 0);
  EXPECT_TRUE(SlideMenu::tracksPlayed.empty());
  // A scene change takes effect in the next frame. Only after this step is it certain that the
  // refused launch did not ask for one.
  Steps(1);
  EXPECT_EQ(engine.activeScene().name(), names::kGarageScene);
  EXPECT_EQ(ReadInt(prefs(), keys::kNRate), nrate);
}

// The launch writes the name as the field shows it and the car, counts the launch, loads the
// track of the cycle; the garage made on the way back offers the next race.
TEST_F(Garage, AnOfflineLaunchRacesTheNextTrackOfTheCycle) {
  SlideMenu& menu = Open();
  menu.Right();
  Steps(30);
  menu.nameField->SetText("Ada");
  menu.Offline();
  EXPECT_EQ(ReadString(prefs(), keys::kMyName), "Ada");
  EXPECT_EQ(ReadInt(prefs(), keys::kIndex), 1);
  EXPECT_EQ(ReadInt(prefs(), keys::kNRate), 1);
  // The race learns its car and mode from these statics, which outlive the garage scene.
  EXPECT_EQ(CarDriver::carPlayer, 1);
  EXPECT_FALSE(CarDriver::online);
  EXPECT_EQ(SlideMenu::nextRace, 1);
  ASSERT_EQ(SlideMenu::tracksPlayed.size(), 1u);
  EXPECT_EQ(SlideMenu::tracksPlayed[0], SlideMenu::next);
  Steps(1);
  EXPECT_EQ(engine.activeScene().name(), names::TrackSceneName(SlideMenu::next));

  // The first menu went with its scene. The new one offers the next race because nextRace was left
  // at 1.
  SlideMenu& back = Open();
  EXPECT_EQ(back.offText->text(), "Next Race");
  EXPECT_EQ(back.onText->text(), "ONLINE");
  EXPECT_EQ(back.nameField->text(), "Ada");
  EXPECT_EQ(back.index1, 1) << "the car raced last";
}

TEST_F(Garage, TenLaunchesRaceEveryTrackOnce) {
  // A set drops repeats, so ten entries after ten launches mean ten different tracks.
  std::set<int> raced;
  for (int i = 0; i < 10; ++i) {
    // Each launch leaves for a track, so the garage has to be loaded again before the next one.
    // The list of tracks played is static and lasts through these loads.
    Open();
    SlideMenu::instance->Offline();
    raced.insert(SlideMenu::next);
    Steps(1);  // the track loads
  }
  EXPECT_EQ(raced.size(), 10u);
  EXPECT_EQ(ReadInt(prefs(), keys::kNRate), 10);
}

// The room's announced track is raced while its race has not begun; once it has, any other,
// and every pick on the way counts as played.
TEST_F(Garage, AnOnlineLaunchTakesTheRoomsTrackUnlessItsRaceIsOn) {
  SlideMenu& menu = Open();
  // Set after Open, because the garage clears raceStarted as it starts.
  NetworkEngine::next = 4;
  NetworkEngine::raceStarted = false;
  menu.Online();
  EXPECT_EQ(SlideMenu::next, 4);
  // The room's track is taken as announced and not marked as played; only tracks the garage picks
  // itself go into the list.
  EXPECT_TRUE(SlideMenu::tracksPlayed.empty());
  EXPECT_TRUE(CarDriver::online);
  EXPECT_TRUE(SlideMenu::inGame);
  // nextRace tells the launches apart: 0 before any, 1 after an offline one, 2 after an online
  // one.
  EXPECT_EQ(SlideMenu::nextRace, 2);
  Steps(1);  // the track loads

  NetworkEngine::raceStarted = true;
  Open();
  EXPECT_FALSE(NetworkEngine::raceStarted) << "cleared as the garage starts";
  NetworkEngine::raceStarted = true;  // the room's race began meanwhile
  SlideMenu::instance->Online();
  EXPECT_NE(SlideMenu::next, 4);
  // Picking goes on until the track is not the room's, so the entry added last is the one that is
  // raced.
  EXPECT_EQ(SlideMenu::tracksPlayed.back(), SlideMenu::next);
}

TEST_F(Garage, AnIdleOnlineConnectionIsDroppedAfter75Seconds) {
  Open();
  CarDriver::online = true;
  // At fifty steps a second this reaches 70 s, and the next wait 76 s, one on each side of the 75
  // s limit.
  Steps(70 * 50);
  EXPECT_TRUE(CarDriver::online);
  Steps(6 * 50);
  EXPECT_FALSE(CarDriver::online);
}

TEST_F(Garage, RewardedCreditsAddToTheBalanceWithTheCoin) {
  SlideMenu& menu = Open();
  menu.addCredits(150);
  // A fresh profile holds 500 credits, so 500 + 150 = 650.
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 650);
  EXPECT_EQ(menu.credText->text(), "CREDITS: 650");
  menu.showVideo();  // no advert service: nothing is paid
  EXPECT_EQ(ReadInt(prefs(), keys::kCred), 650);
  EXPECT_EQ(Controller::nVideo, 1);
}

// A paid step reaches the player's car in the next race: its top speed is the applied speed
// the garage wrote, x 0.7 + 8.
TEST_F(Garage, ATuningStepReachesThePlayersCarInTheNextRace) {
  SlideMenu& menu = Open();
  // Five steps cost 50 of the 500 credits, so none is refused. Each adds 0.4 km/h: 52 + 5 x 0.4 =
  // 54.
  for (int i = 0; i < 5; ++i)
    menu.speedPlus();
  const float applied = ReadPlayerTuning(prefs(), 0, {}).aspeed;
  EXPECT_NEAR(applied, 52 + 5 * 0.4f, 1e-3f);
  menu.Offline();
  Steps(3);  // the track loads and the grid is filled
  ASSERT_TRUE(CarDriver::instance);
  const Object* player = CarDriver::instance->cars[0].get();
  ASSERT_NE(player, nullptr);
  const auto* vehicle = player->GetComponent<VehiclePhysics>();
  ASSERT_NE(vehicle, nullptr);
  // With an applied speed of 54 the car must top out at 54 x 0.7 + 8 = 45.8.
  EXPECT_NEAR(vehicle->settings().maxForwardSpeed, applied * 0.7f + 8, 1e-3f);
}

// ---- The rate prompt -------------------------------------------------------------------------

// The garage opens after a launch: nrate launches so far, the prompt shown `rated` times.
TEST_F(Garage, ThePromptComesAfterTheFourthAndNinthLaunchThreeTimesAtMost) {
  // The first showing takes rated from 0 to 2 and the second from 2 to 3. At 3 the prompt stays
  // away although 14 launches continue the spacing of 4 and 9, and 100 keeps it away even at
  // launch 4.
  const struct {
    int nrate, ratedBefore;
    bool shown;
    int ratedAfter;
  } cases[] = {{3, 0, false, 0}, {4, 0, true, 2},   {5, 2, false, 2},    {8, 2, false, 2},
               {9, 2, true, 3},  {14, 3, false, 3}, {4, 100, false, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE("nrate " + std::to_string(c.nrate) + ", rated " + std::to_string(c.ratedBefore));
    // All cases share one profile, so both keys are written every time; otherwise the count left
    // by the case before would decide.
    WriteInt(prefs(), keys::kNRate, c.nrate);
    WriteInt(prefs(), keys::kRated, c.ratedBefore);
    Open();
    ASSERT_TRUE(RateManager::instance);
    EXPECT_EQ(RateManager::instance->popupVisible, c.shown);
    EXPECT_EQ(ReadInt(prefs(), keys::kRated), c.ratedAfter);
  }
}

TEST_F(Garage, StarsChooseFeedbackOrRatingAndEachOutcomeSettlesIt) {
  WriteInt(prefs(), keys::kNRate, 4);
  Open();
  RateManager& rate = *RateManager::instance;
  ASSERT_TRUE(rate.popupVisible);
  EXPECT_EQ(rate.btnText->text(), "Remind Later");
  const auto lit = [&] {
    int n = 0;
    // Counts the stars that carry the lit sprite, starSp[1]. Options are numbered from 0, so
    // choosing option n lights n + 1 stars.
    for (const ObjectRef& star : rate.Stars)
      n += star->GetComponent<UIImage>()->sprite == rate.starSp[1];
    return n;
  };
  // Two stars ask for feedback and three already lead to a rating, so the switch lies between
  // options 1 and 2.
  rate.OnClickRateStars(1);
  EXPECT_EQ(lit(), 2);
  EXPECT_EQ(rate.btnText->text(), "Send Us Feedback");
  rate.OnClickRateStars(2);
  EXPECT_EQ(lit(), 3);
  EXPECT_EQ(rate.btnText->text(), "Rate Now");
  rate.OnApplicationPause(false);  // back from a pause: the choice is cleared
  EXPECT_EQ(lit(), 0);
  EXPECT_EQ(rate.SelectedOption(), RateManager::kLater);

  // No star chosen: the button postpones.
  rate.SendFeedbackRate();
  EXPECT_FALSE(rate.popupVisible);
  // Postponing keeps the count from the first showing, so the prompt may still come back later.
  EXPECT_EQ(ReadInt(prefs(), keys::kRated), 2);
  EXPECT_NE(ReadString(prefs(), keys::kOldTime), "");
  EXPECT_TRUE(log.HasLine(LogLevel::Info, "SetRatePanel(false)"));

  // Show is called directly and so does not wait for the launch count, but it still obeys a
  // settled answer, as the refusal further down shows.
  rate.Show();
  rate.OnClickRateStars(0);
  rate.SendFeedbackRate();
  EXPECT_EQ(ReadInt(prefs(), keys::kRated), 100);
  // back() on an empty list is undefined behaviour, so the test must stop here if nothing was
  // opened.
  ASSERT_FALSE(engine.openedUrls().empty());
  EXPECT_EQ(engine.openedUrls().back(),
            "mailto:" + rate.email + "?subject=Feedback%20about%20your%20game&body=");
  rate.Show();
  EXPECT_FALSE(rate.popupVisible) << "settled: never again";

  // The feedback above settled the prompt with 100, and Show would refuse. Writing 0 makes room
  // for the second outcome, five stars.
  WriteInt(prefs(), keys::kRated, 0);
  rate.Show();
  rate.OnClickRateStars(4);
  rate.SendFeedbackRate();
  EXPECT_EQ(engine.openedUrls().back(), "market://details?id=" + rate.androidPackageName);
  EXPECT_EQ(ReadInt(prefs(), keys::kRated), 100);
}

TEST_F(Garage, ThePromptSpeaksFrenchAndSpanish) {
  const struct {
    const char* language;
    const char* later;
    const char* title;
  } cases[] = {{"fr", "Plus Tard", "Bon Jeu?"},
               {"es", "Recordar Más Tarde", "Te Gusta Este Juego?"},
               {"de", "Recordar Más Tarde", "Enjoying Gridline?"}};  // unchanged since Spanish
  // The order of the cases counts: the messages are static and "de" has none of its own, so it
  // finds those the Spanish case left behind.
  for (const auto& c : cases) {
    engine.SetSystemLanguage(c.language);
    Open();
    EXPECT_EQ(RateManager::msgs[0], c.later) << c.language;
    // The title belongs to the scene and is made anew by each load, so for "de" it is back to the
    // English text while the static messages are not.
    EXPECT_EQ(RateManager::instance->title->text(), c.title) << c.language;
  }
}

TEST(RateManagerUrl, EscapesLikeAWebFormWithBlanksAsPercent20) {
  // Escaping works on UTF-8 bytes, so "é" becomes the two escapes %C3%A9. A plus sign turns into
  // %2B, so it cannot be mistaken for a blank, and the marks - _ . ~ pass unchanged.
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {{"Feedback about your game", "Feedback%20about%20your%20game"},
               {"a+b&c=d?", "a%2Bb%26c%3Dd%3F"},
               {"été", "%C3%A9t%C3%A9"},
               {"", ""},
               {"keep-_.~", "keep-_.~"}};
  for (const auto& c : cases)
    EXPECT_EQ(MyEscapeURL(c.text), c.escaped) << c.text;
}

}  // namespace
}  // namespace gridline
