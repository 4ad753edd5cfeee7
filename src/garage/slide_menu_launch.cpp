// The garage's race launch, rewarded credits and leaderboard.

#include "garage/profile_keys.hpp"
#include "garage/slide_menu.hpp"
#include "garage/track_cycle.hpp"
#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/car_driver.hpp"
#include "services/controller.hpp"

namespace gridline {

namespace {

constexpr float kClickVolume = 0.8f;
constexpr float kOnlineIdleSeconds = 75;  // an unused room connection is dropped after this

}  // namespace

// The cycle lives in the static tracksPlayed, so it carries on from one garage visit to the next,
// and offline and online launches draw from the same one.
int SlideMenu::nextTrack() {
  return NextTrack(tracksPlayed, ntracks, engine().random(), engine().log());
}

// A missing profile store is refused like a car that is not owned, so a caller may dereference
// engine().prefs() once this has returned true.
bool SlideMenu::PrepareLaunch(int raceKind) {
  playSound(clic, kClickVolume);
  PrefsStore* prefs = engine().prefs();
  if (!prefs || !ReadCarOwned(*prefs, index1)) {
    Warn("YOU MUST GET THIS CAR FIRST");
    return false;
  }
  nextRace = raceKind;
  const std::string name = nameField ? nameField->text() : ReadString(*prefs, keys::kMyName);
  if (NetworkEngine* net = NetworkEngine::instance.get(); net && nameField) net->myName = name;
  WriteString(*prefs, keys::kMyName, name);
  return true;
}

void SlideMenu::Offline() {
  if (!PrepareLaunch(1)) return;
  PrefsStore& prefs = *engine().prefs();
  // Still the state from before this launch: it has to be tested before it is cleared below, or
  // the room would not be left.
  if (CarDriver::online) {
    if (NetworkEngine* net = NetworkEngine::instance.get()) net->Disconnect();
  }
  next = nextTrack();
  CarDriver::online = false;
  WriteInt(prefs, keys::kIndex, index1);
  Commit();
  CarDriver::carPlayer = index1;
  CarDriver::startMulti = false;
  if (Controller* c = Controller::instance.get()) c->showAd(next);
}

void SlideMenu::Online() {
  if (!PrepareLaunch(2)) return;
  PrefsStore& prefs = *engine().prefs();
  // The room's announced track, unless its race is already under way: then any other.
  if (NetworkEngine::next == -1 || NetworkEngine::raceStarted) {
    // With -1 announced the first draw passes, since tracks start at 0. A draw equal to the
    // announced track is made again but stays in tracksPlayed, so it counts as played.
    do {
      next = nextTrack();
    } while (next == NetworkEngine::next);
  } else {
    // Taken without nextTrack(), so tracksPlayed does not record it and it can still come up in
    // this cycle.
    next = NetworkEngine::next;
  }
  WriteInt(prefs, keys::kIndex, index1);
  Commit();
  if (NetworkEngine* net = NetworkEngine::instance.get()) net->Connect();
  CarDriver::online = true;
  CarDriver::carPlayer = index1;
  CarDriver::startMulti = false;
  inGame = true;
  if (Controller* c = Controller::instance.get()) c->showAd(next);
}

void SlideMenu::DropIdleConnection() {
  // The time runs from the garage's creation, not from the moment of connecting.
  if (!CarDriver::online || time().time - dtime <= kOnlineIdleSeconds) return;
  if (NetworkEngine* net = NetworkEngine::instance.get()) net->Disconnect();
  CarDriver::online = false;
}

void SlideMenu::showVideo() {
  playSound(clic, kClickVolume);
  if (Controller* c = Controller::instance.get()) c->showRewardedVideo();
}

void SlideMenu::showLeader() {
  playSound(clic, kClickVolume);
  if (Controller* c = Controller::instance.get()) c->showLeaderboard();
}

void SlideMenu::addCredits(int c) {
  playSound(coin, 1);
  setCredits(getCredits() + c);
  Commit();
}

}  // namespace gridline
