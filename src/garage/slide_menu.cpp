/*
 * Runs the garage: a sliding row of display cars, with buying, tuning and a credits panel. Left
 * and Right change only the target index1; FixedUpdate moves index towards it and, on arrival,
 * refreshes the bars and the availability for the car now shown. Buying and tuning read the
 * profile, work out the change, write it back and commit, so the store holds the lasting state and
 * the widgets mirror it. Start has to build the row before placing it, because building also
 * records the root's resting position.
 */
#include "garage/slide_menu.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "ai/spline_path_waypoints.hpp"
#include "garage/local.hpp"
#include "garage/profile_keys.hpp"
#include "garage/rate_manager.hpp"
#include "online/network_engine.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/car_holder.hpp"
#include "race/lap_counter.hpp"
#include "services/controller.hpp"
#include "vehicle/vehicle_standard_input.hpp"
#include "vehicle/wheel_visuals.hpp"

namespace gridline {

namespace {

constexpr float kClickVolume = 0.8f;
constexpr float kWarningSeconds = 5;
constexpr float kSpinDegrees = 2;       // a physics step, the car in front
constexpr float kDisplayScale = 1.3f;   // the display copies stand larger than life
constexpr float kFullWeightBar = 3200;  // kg
constexpr int kPanelStep = 20;          // a physics step, the credits panel
constexpr float kSlideShare = 0.25f;    // of the way left, a physics step
constexpr float kSnapWithin = 0.05f;
constexpr int kStarterCars = 3;

// A ref that resolves to no object is skipped, so callers need not check their widgets.
void SetShown(const ObjectRef& ref, bool shown) {
  if (Object* o = ref.get()) o->SetActive(shown);
}

void SetText(const ObjectRef& ref, const std::string& text) {
  if (Object* o = ref.get()) {
    if (auto* t = o->GetComponent<UIText>()) t->SetText(text);
  }
}

const std::string& Text(const std::string& key) {
  return Local::loc.at(key);
}

// The level is the horizontal scale: 0.5 draws the bar at half its unscaled length.
void SetBar(const ObjectRef& bar, float level) {
  if (Object* o = bar.get()) o->transform().SetLocalScale({level, 1, 1});
}

template <class T>
void Disable(Object& car) {
  if (auto* c = car.GetComponent<T>()) c->SetEnabled(false);
}

}  // namespace

// Each step covers a quarter of what is left, so the steps shrink and would only creep up on the
// target; the snap ends that. From 0 to 1 the index goes 0.25, 0.4375, 0.578 and so on. After ten
// steps 0.056 is left, and the eleventh leaves 0.042, under 0.05, so it returns 1 itself.
float SlideStep(float index, int target) {
  const float t = static_cast<float>(target);
  index += (t - index) * kSlideShare;
  return std::fabs(t - index) < kSnapWithin ? t : index;
}

void SlideMenu::Awake() {
  instance = ComponentRef<SlideMenu>(this);
}

void SlideMenu::Start() {
  PrefsStore* prefs = engine().prefs();
  // The three starter cars are always the player's.
  if (prefs) {
    for (int car = 0; car < kStarterCars; ++car)
      WriteCarOwned(*prefs, car, true);
  }
  if (UIText* t = nameField.get(); t && prefs) t->SetText(ReadString(*prefs, keys::kMyName));
  // The last kind of launch offers the next race; these two stay English.
  if (UIText* t = offText.get(); t && nextRace == 1) t->SetText("Next Race");
  if (UIText* t = onText.get(); t && nextRace == 2) t->SetText("Next Race");
  dtime = time().time;
  inGame = false;
  // The rate prompt is checked on either side of the carousel's start-up: the first start-up
  // at which it is due shows it twice over, counting two of its three showings.
  RateManager::SetRate();
  NetworkEngine::raceStarted = false;
  const int chosen = prefs ? ReadInt(*prefs, keys::kIndex) : 0;
  // Has to run before PlaceRoot, which offsets the root from the position recorded here.
  BuildCarousel();
  // A profile edited by hand may name a car the catalogue lacks: the first car then.
  index1 = chosen;
  if (chosen < 0 || chosen >= carCount()) {
    engine().log().Warning("profile key \"" + std::string(keys::kIndex.name) + "\" holds " +
                           std::to_string(chosen) + ", which is not one of the " +
                           std::to_string(carCount()) + " cars; showing car " +
                           std::to_string(keys::kIndex.def));
    index1 = keys::kIndex.def;
    // Written back so that the next start finds a valid index and does not warn again.
    if (prefs) WriteInt(*prefs, keys::kIndex, index1);
  }
  // Index and target start out equal, so the chosen car is there at once instead of sliding in
  // from the first.
  index = static_cast<float>(index1);
  SetShown(bleft, index1 != 0);
  SetShown(bright, index1 != carCount() - 1);
  ShowAvailability(true);
  weightSet();
  speedSet();
  accelSet();
  absSet();
  getCredits();
  setScore();
  PlaceRoot();
  SetCaptions();
  // Saves what start-up has written so far, such as the starter cars and a corrected index.
  Commit();
  RateManager::SetRate();
  if (prefs) {
    engine().log().Info("nberate:" + std::to_string(ReadInt(*prefs, keys::kNRate)) + " " +
                        std::to_string(ReadInt(*prefs, keys::kRated)));
  }
}

// Does nothing when there is nothing unsaved, so it can be called after any action without
// checking first.
void SlideMenu::Commit() {
  PrefsStore* prefs = engine().prefs();
  // A failed save keeps the changes for the next one; the store has said why.
  if (prefs && prefs->HasUnsavedChanges() && !prefs->Save())
    engine().log().Error("the garage could not save the profile");
}

void SlideMenu::BuildCarousel() {
  slider = ObjectRef(&object());
  instances.clear();
  const CarHolder* holder = CarHolder::instance.get();
  if (!holder) return;
  for (std::size_t i = 0; i < holder->cars.size(); ++i) {
    const Object* original = holder->cars[i].get();
    if (!original) continue;
    Object& copy = engine().Instantiate(*original, Vec3::Zero(), Quat::Euler(0, 180, 0));
    // Shows the copy even where its template is inactive.
    copy.SetActive(true);
    // A kinematic body is not moved by gravity or collisions, so the copy stays where the carousel
    // puts it.
    if (auto* body = copy.GetComponent<RigidBody>()) body->SetKinematic(true);
    // The copy is a complete race car: whatever would drive it, respawn it or count its laps has
    // to be switched off. A component the car lacks is passed over.
    Disable<AIDriverController>(copy);
    Disable<VehicleStandardInput>(copy);
    Disable<DriverController>(copy);
    Disable<AIMotorMapping>(copy);
    Disable<SplinePathWaypoints>(copy);
    Disable<AIRespawnController>(copy);
    Disable<LapCounter>(copy);
    // Held in the air at its display scale, the copy's suspension hangs at full travel: its
    // drawn wheels keep the template's resting pose instead, standing on the floor.
    if (Object* body = copy.FindChild("Body")) Disable<WheelVisuals>(*body);
    // The vehicle component itself is not disabled here, only its tyre effects and its sound.
    if (auto* vehicle = copy.GetComponent<VehiclePhysics>()) {
      vehicle->SetTyreEffectsEnabled(false);
      vehicle->SetAudioEnabled(false);
    }
    copy.SetParent(&object(), true);
    // Local positions are relative to the parent, so this follows SetParent. Car i stands i x dz
    // along the row, and moving the root then moves all the cars together.
    copy.transform().SetLocalPosition({0, 0, dz * static_cast<float>(i)});
    if (Object* label = copy.FindChild("Name")) label->SetActive(false);
    // Multiplied rather than set, so a template's own scale is kept: 1 becomes 1.3, 2 becomes 2.6.
    copy.transform().SetLocalScale(copy.transform().localScale() * kDisplayScale);
    instances.emplace_back(&copy);
  }
  // The resting position that PlaceRoot counts from. Read again after a slide it would include the
  // offset, so it is taken only here.
  const Vec3 p = transform().position();
  sx = p.x;
  sy = p.y;
  sz = p.z;
}

void SlideMenu::SetCaptions() {
  struct Caption {
    ComponentRef<UIText>* label;
    const char* text;  // key of its text; null: the text is not set here
    const char* size;  // key of its font size; null: the size is not set here
  };
  // The labels are held by address so that both loops can walk one table. tgcar gets a size only;
  // ShowAvailability writes the matching text, with the price, to priceText.
  const Caption captions[] = {
      {&ton, "Online Race", "Online Race"},
      {&toff, "Offline Race", "Offline Race"},
      {&tweight, "Weight", "Weight"},
      {&tspeed, "Max Speed", "Max Speed"},
      {&taccel, "Acceleration", "Acceleration"},
      {&twatch, "WATCH", "WATCH"},
      {&tbest, "BEST DRIVERS", "BEST DRIVERS"},
      {&tgnow, "GET NOW", "GET NOW"},
      {&tgcred, "GET CREDITS", "GET CREDITS"},
      {&tgcar, nullptr, "GET THIS CAR FOR"},
      {&tvail, "AVAILABLE FOR PLAY", "AVAILABLE FOR PLAY"},
      {&tpname, "PLAYER NAME", "PLAYER NAME"},
      {&thide, "HIDE", nullptr},
  };
  // All texts first, then all sizes.
  for (const Caption& c : captions) {
    if (UIText* t = c.label->get(); t && c.text) t->SetText(Text(c.text));
  }
  for (const Caption& c : captions) {
    if (UIText* t = c.label->get(); t && c.size) t->SetFontSize(Local::size.at(c.size));
  }
  // The warning line takes its size once, from one of its messages, while its text keeps changing
  // in ShowAvailability and Warn.
  if (Object* line = gowarn.get()) {
    if (auto* t = line->GetComponent<UIText>())
      t->SetFontSize(Local::size.at("YOU MUST GET THIS CAR FIRST"));
  }
}

void SlideMenu::PlaceRoot() {
  // Moving the root back by index x dz cancels the shown car's own offset, which brings it to sz.
  // At index 1.5, cars 1 and 2 are half a spacing to either side of it.
  transform().SetPosition({sx, sy, sz - index * dz});
}

void SlideMenu::ShowAvailability(bool atStartUp) {
  PrefsStore* prefs = engine().prefs();
  const int car = shownCar();
  // Without a profile store no car counts as owned, so the buying side is shown.
  const bool owned = prefs && ReadCarOwned(*prefs, car);
  SetShown(gowarn, true);
  SetShown(getSelect, true);
  if (owned) {
    SetText(gowarn, Text("available"));
    SetText(getSelect, Text("play"));
    SetShown(getCar, false);
    setTuning(true);
    // Shown only at start-up: after a slide FixedUpdate hides this widget and passes false.
    if (atStartUp) SetShown(carAvailable, true);
    return;
  }
  SetText(gowarn, Text("toplay"));
  SetText(getSelect, Text("SELECT CAR FIRST"));
  SetShown(getCar, true);
  setTuning(false);
  // GetCar works out the price in the same way, 0 for a car beyond the list included. Keep the two
  // alike, or the price shown and the price charged will differ.
  const int price =
      car < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(car)] : 0;
  if (UIText* t = priceText.get())
    t->SetText(Text("GET THIS CAR FOR") + std::to_string(price) + " CREDITS");
  SetShown(carAvailable, false);
}

void SlideMenu::FixedUpdate() {
  DropIdleConnection();
  const float now = time().time;
  // A twarn of 0 means no warning is running. One raised at 10 s is hidden on the first step after
  // 15 s.
  if (twarn > 0 && now - twarn > kWarningSeconds) {
    SetShown(gowarn, false);
    twarn = 0;
  }
  if (!atRest()) {
    index = SlideStep(index, index1);
    // True only on the step that lands, so the profile is read once per slide and not on every
    // physics step. ShowAvailability then brings back the line that a timed-out warning had
    // hidden.
    if (atRest()) {
      weightSet();
      speedSet();
      accelSet();
      absSet();
      SetShown(carAvailable, false);
      ShowAvailability(false);
    }
    PlaceRoot();
  } else if (index1 >= 0 && index1 < carCount()) {
    // Only the car in front turns, and only while the row is at rest.
    if (Object* car = instances[static_cast<std::size_t>(index1)].get())
      car->transform().Rotate({0, kSpinDegrees, 0});
  }
  if (cindex != cindex1) {
    // The clamp shortens the last step so the panel lands exactly: a distance of 50 is covered as
    // 20, 20 and 10. The equality matters, because creditsOn and creditsOff ignore presses until
    // it holds.
    cindex += std::clamp(cindex1 - cindex, -kPanelStep, kPanelStep);
    if (Object* panel = cMenu.get()) {
      if (auto* t = panel->GetComponent<UIText>()) {
        UIText::Rect r = t->rect();
        r.y = static_cast<float>(cindex);
        t->SetRect(r);
      }
    }
  }
}

void SlideMenu::Right() {
  // Presses during a slide are dropped, so the target is at most one car away.
  if (!atRest()) return;
  if (index < static_cast<float>(carCount() - 1)) ++index1;
  // The arrows follow the target, not the moving index, so the right one vanishes as soon as the
  // slide to the last car begins.
  SetShown(bright, index1 != carCount() - 1);
  SetShown(bleft, true);
  playSound(clic, kClickVolume);
}

void SlideMenu::Left() {
  if (!atRest()) return;
  if (index > 0) --index1;
  SetShown(bleft, index1 != 0);
  SetShown(bright, true);
  playSound(clic, kClickVolume);
}

// The key names a text in Local::loc. A new warning replaces the one showing and restarts its five
// seconds, which FixedUpdate counts.
void SlideMenu::Warn(const std::string& key) {
  SetShown(gowarn, true);
  SetText(gowarn, Text(key));
  twarn = time().time;
}

void SlideMenu::GetCar() {
  playSound(clic, kClickVolume);
  const int car = shownCar();
  PrefsStore* prefs = engine().prefs();
  // The buy button is hidden on a car owned; pressed anyway, it must not charge again.
  if (!prefs || ReadCarOwned(*prefs, car)) return;
  const int balance = getCredits();
  const int price =
      car < static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(car)] : 0;
  // A balance equal to the price is enough. If it falls short, nothing is charged and the credits
  // panel opens.
  if (balance < price) {
    Warn("NOT ENOUGH CREDITS - GET CREDITS NOW");
    creditsOn();
    return;
  }
  // Payment and ownership are both in the store before the Commit at the end, so a single save
  // holds the two together. With 500 credits and a price of 300, 200 remain.
  setCredits(balance - price);
  SetText(gowarn, Text("available"));
  SetText(getSelect, Text("play"));
  SetShown(getCar, false);
  WriteCarOwned(*prefs, car, true);
  setTuning(true);
  Commit();
}

void SlideMenu::creditsOn() {
  if (cindex != cindex1) return;
  cindex1 = kPanelOpen;
  SetShown(cOn, false);
  SetShown(cOff, true);
  playSound(clic, kClickVolume);
}

void SlideMenu::creditsOff() {
  if (cindex != cindex1) return;
  cindex1 = kPanelClosed;
  SetShown(cOff, false);
  SetShown(cOn, true);
  playSound(clic, kClickVolume);
}

void SlideMenu::setTuning(bool tune) {
  for (const ObjectRef& button : tuningButtons)
    SetShown(button, tune);
}

void SlideMenu::weightSet() {
  const CarHolder* holder = CarHolder::instance.get();
  const int car = shownCar();
  // With no holder or no template for the car, the bar keeps its previous length.
  if (!holder || car >= static_cast<int>(holder->cars.size())) return;
  const Object* t = holder->cars[static_cast<std::size_t>(car)].get();
  const auto* body = t ? t->GetComponent<RigidBody>() : nullptr;
  // The mass comes from the template, not the display copy. 1600 kg fills half the bar and 3200 kg
  // all of it.
  if (body) SetBar(cweight, body->mass() / kFullWeightBar);
}

// Reads the store afresh on each call, so a balance changed elsewhere is picked up before a
// purchase. Without a store the last known balance stands.
int SlideMenu::getCredits() {
  if (engine().prefs()) credits = ReadNonNegative(keys::kCred);
  if (UIText* t = credText.get()) t->SetText("CREDITS: " + std::to_string(credits));
  return credits;
}

// Writes the balance but does not save it; callers commit once their other changes are written
// too.
void SlideMenu::setCredits(int s) {
  credits = s;
  if (UIText* t = credText.get()) t->SetText("CREDITS: " + std::to_string(credits));
  if (PrefsStore* prefs = engine().prefs()) WriteInt(*prefs, keys::kCred, credits);
}

void SlideMenu::setScore() {
  if (engine().prefs()) score = ReadNonNegative(keys::kScore);
  if (UIText* t = scoreText.get()) t->SetText("SCORE: " + std::to_string(score));
  // A score of 0 is not reported.
  if (Controller* c = Controller::instance.get(); c && score > 0) c->reportScore(score);
}

int SlideMenu::ReadNonNegative(const IntKey& key) {
  // The store is dereferenced unchecked, so callers must first make sure there is one, as
  // getCredits and setScore do.
  PrefsStore& prefs = *engine().prefs();
  const int value = ReadInt(prefs, key);
  if (value >= 0) return value;
  // A balance or score below 0 is an edit by hand: it reads as 0, and 0 is written back so that
  // a payout adds to what the garage showed.
  engine().log().Warning("profile key \"" + std::string(key.name) + "\" holds " +
                         std::to_string(value) + ", below 0; reading 0");
  WriteInt(prefs, key, 0);
  Commit();
  return 0;
}

void SlideMenu::playSound(const AudioClipPtr& clip, float volume) {
  if (!clip) return;
  Object& once = engine().CreateObject("audioonce");
  auto& source = once.AddComponent<AudioSource>(clip, volume, false);
  source.Play();
  // Gone once the clip has played; with the garage it goes with its scene.
  ObjectRef held(&once);
  Engine& e = engine();
  // The routine keeps a ref instead of a pointer and destroys the object only if the ref still
  // resolves, as the object may be gone by then.
  e.ScheduleRoutine(*this, clip->seconds(), [held, &e] {
    if (Object* o = held.get()) e.Destroy(*o);
  });
}

// A car without a template or without VehiclePhysics gets a default-constructed source, so callers
// can pass the result on without a check.
CarTuningSource SlideMenu::TuningSourceAt(int car) const {
  const CarHolder* holder = CarHolder::instance.get();
  if (holder && car >= 0 && car < static_cast<int>(holder->cars.size())) {
    if (const Object* t = holder->cars[static_cast<std::size_t>(car)].get()) {
      if (const auto* v = t->GetComponent<VehiclePhysics>()) return TuningSourceOf(v->settings());
    }
  }
  return {};
}

void SlideMenu::SetBars(TuningRow row, TuningLevels levels, bool boughtToo) {
  // One line per tuning row, current bar first, then the bought one. The lines must stay in
  // TuningRow's numeric order, since the row is used as the index.
  const ObjectRef* bars[3][2] = {{&cspeed, &mspeed}, {&caccel, &maccel}, {&cabs, &mabs}};
  const auto r = static_cast<std::size_t>(row);
  SetBar(*bars[r][0], levels.current);
  if (boughtToo) SetBar(*bars[r][1], levels.bought);
}

void SlideMenu::RefreshRow(TuningRow row) {
  PrefsStore* prefs = engine().prefs();
  if (!prefs) return;
  const int car = shownCar();
  const CarTuningSource source = TuningSourceAt(car);
  // Written back at once, so a level edited by hand is mended (and said) a single time.
  const TuningLevels levels = ReadTuningRow(*prefs, car, row, source, &engine().log());
  SetBars(row, levels, true);
  // Stores all the row's levels, including those that came from defaults, so the keys exist from
  // the first time the car is shown.
  WriteTuningRow(*prefs, car, row, levels);
}

void SlideMenu::Raise(TuningRow row) {
  PrefsStore* prefs = engine().prefs();
  if (!atRest() || !prefs) return;
  const int balance = getCredits();
  const int car = shownCar();
  const TuningLevels before = ReadTuningRow(*prefs, car, row, TuningSourceAt(car));
  if (row == TuningRow::Speed) engine().log().Info("speed:" + std::to_string(before.current));
  const TuningRaise raised = RaiseTuning(before, balance);
  // An unchanged balance without a refusal means there is nothing to charge, so setCredits is
  // skipped. Whatever the outcome, the levels returned are shown, stored and committed.
  if (raised.refused) {
    Warn("NOT ENOUGH CREDITS - GET CREDITS NOW");
    creditsOn();
  } else if (raised.credits != balance) {
    setCredits(raised.credits);
  }
  SetBars(row, raised.levels, true);
  WriteTuningRow(*prefs, car, row, raised.levels);
  Commit();
  playSound(clic, kClickVolume);
}

void SlideMenu::Lower(TuningRow row) {
  PrefsStore* prefs = engine().prefs();
  if (!atRest() || !prefs) return;
  const int car = shownCar();
  const TuningLevels lowered = LowerTuning(ReadTuningRow(*prefs, car, row, TuningSourceAt(car)));
  // Only the current level goes down: the bought bar is left alone and WriteTuningCurrent is given
  // no bought level. The credits are not touched either, so lowering gives no refund.
  SetBars(row, lowered, false);
  WriteTuningCurrent(*prefs, car, row, lowered.current);
  Commit();
  playSound(clic, kClickVolume);
}

}  // namespace gridline
