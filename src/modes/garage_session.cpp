/*
 * Runs the garage scene in a private engine and turns each command into the handler a button would
 * call, then reads the answer back from the controller's fields and labels. The constructor resets
 * the race statics, wires up the profile and rooms, registers scenes and services, and loads the
 * garage, in that order. Select, Buy and Tune act on the menu of that scene, while Race goes on
 * through the track and into a new garage. Much of the state is static (SlideMenu, CarHolder), so
 * it is cleared again on destruction.
 */
#include "modes/garage_session.hpp"

#include "garage/profile_keys.hpp"
#include "garage/slide_menu.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/scene/object.hpp"
#include "race/car_holder.hpp"
#include "race/lap_counter.hpp"
#include "race/race_statics.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

// Bounds Settle, so a carousel that does not come to rest ends the wait instead of hanging the
// command.
constexpr int kMostSettleSteps = 200;

// A null reference, an inactive object and an object with no UIText all read as "", so callers see
// only text that is switched on.
std::string ShownText(const ObjectRef& o) {
  if (!o || !o->activeSelf()) return "";
  const auto* t = o->GetComponent<UIText>();
  return t ? t->text() : "";
}

}  // namespace

const char* TuningRowName(TuningRow row) {
  switch (row) {
    case TuningRow::Speed:
      return "speed";
    case TuningRow::Accel:
      return "accel";
    case TuningRow::Abs:
      return "brake";
  }
  return "?";
}

GarageSession::GarageSession(std::shared_ptr<const GameContent> content, PrefsStore& prefs,
                             Log& log, const std::string& language, std::uint64_t seed,
                             RoomService* rooms)
    : content_(std::move(content)), prefs_(prefs), engine_(log, seed) {
  ResetRaceStatics();
  engine_.SetPrefs(&prefs_);
  engine_.SetRooms(rooms);
  engine_.SetSystemLanguage(language);
  RegisterGameScenes(engine_, content_);
  CreateApplicationServices(engine_, *content_, prefs_);
  // The application's first frame: a race's timers keep 0 for "not running".
  engine_.Frame(kFixedStep);
  engine_.LoadSceneNow(names::kGarageScene);
  engine_.Frame(kFixedStep);
}

GarageSession::~GarageSession() {
  ResetRaceStatics();
}

// Needs a live SlideMenu, so call it while a garage scene is loaded, not during a race.
SlideMenu& GarageSession::menu() const {
  return *SlideMenu::instance;
}

void GarageSession::Settle() {
  for (int i = 0; i < kMostSettleSteps && !menu().atRest(); ++i)
    engine_.Frame(kFixedStep);
}

bool GarageSession::Select(int car) {
  SlideMenu& m = menu();
  if (car < 0 || car >= m.carCount()) return false;
  // Presses one arrow at a time and rereads index1 after the slide has settled. With index1 at 2
  // and car at 5, Right is pressed until index1 reads 5.
  while (m.index1 != car) {
    if (m.index1 < car)
      m.Right();
    else
      m.Left();
    Settle();
  }
  // The command line's garage keeps its choice, as a launch would.
  WriteInt(prefs_, keys::kIndex, car);
  prefs_.Save();
  return true;
}

// Text still in gowarn counts as a refusal only while twarn is above 0.
std::string GarageSession::Refusal() const {
  return menu().twarn > 0 ? ShownText(menu().gowarn) : "";
}

std::string GarageSession::Buy() {
  menu().GetCar();
  return Refusal();
}

std::string GarageSession::Tune(TuningRow row) {
  SlideMenu& m = menu();
  if (row == TuningRow::Speed) m.speedPlus();
  if (row == TuningRow::Accel) m.accelPlus();
  if (row == TuningRow::Abs) m.absPlus();
  return Refusal();
}

void GarageSession::SetName(const std::string& name) {
  WriteString(prefs_, keys::kMyName, name);
  prefs_.Save();
  if (UIText* field = menu().nameField.get()) field->SetText(name);
}

// Writes to the cars of the holder, so it must run before a launch. Without a holder the list is
// empty and nothing happens.
void GarageSession::SetLaps(int laps) {
  for (const ObjectRef& car :
       CarHolder::instance ? CarHolder::instance->cars : std::vector<ObjectRef>{}) {
    if (auto* counter = car ? car->GetComponent<LapCounter>() : nullptr) counter->totalLaps = laps;
  }
}

GarageSession::Launch GarageSession::Race(const RaceOptions& options) {
  Launch launch;
  SetLaps(options.laps);
  menu().Offline();
  // A pending scene load is the sign that Offline accepted the launch; without one, the menu's
  // message is the result.
  if (!engine_.HasPendingSceneLoad()) {
    launch.refused = Refusal();
    return launch;
  }
  launch.track = SlideMenu::next;
  engine_.Frame(kFixedStep);  // the track loads
  // The frame above must have made the track active: DriveLoadedRace returns at once, not ended,
  // if it finds the garage scene.
  launch.race = DriveLoadedRace(engine_, prefs_, options);
  // Back in a new garage: its first frame starts it.
  if (launch.race.ended) engine_.Frame(kFixedStep);
  return launch;
}

GarageView GarageSession::View() const {
  const SlideMenu& m = menu();
  GarageView v;
  v.car = m.shownCar();
  v.carCount = m.carCount();
  v.language = engine_.systemLanguage();
  const auto& cars = content_->cars.cars;
  // An index outside the content's list leaves name, price and mass at their defaults.
  if (v.car >= 0 && v.car < static_cast<int>(cars.size())) {
    v.carName = cars[static_cast<std::size_t>(v.car)].displayName;
    v.price = cars[static_cast<std::size_t>(v.car)].price;
    v.massKg = cars[static_cast<std::size_t>(v.car)].geometry.mass;
  }
  v.owned = ReadCarOwned(prefs_, v.car);
  v.credits = SlideMenu::credits;  // as the garage reads it: a hand-edited value mended
  v.score = SlideMenu::score;
  v.playerName = ReadString(prefs_, keys::kMyName);
  v.status = ShownText(m.getSelect);
  v.message = ShownText(m.gowarn);
  v.priceLine = v.owned || !m.priceText ? "" : m.priceText->text();
  const CarTuningSource source = m.TuningSourceAt(v.car);
  const TuningRow rows[3] = {TuningRow::Speed, TuningRow::Accel, TuningRow::Abs};
  for (std::size_t i = 0; i < 3; ++i)
    v.rows[i] = {TuningRowName(rows[i]), ReadTuningRow(prefs_, v.car, rows[i], source)};
  return v;
}

}  // namespace gridline
