#include "race/lap_counter.hpp"

#include <algorithm>

#include "ai/ai_driver_controller.hpp"
#include "ai/driver_controller.hpp"
#include "garage/profile_keys.hpp"
#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/board_texts.hpp"
#include "race/lap_timing.hpp"
#include "race/live_rank.hpp"
#include "race/music_controller.hpp"
#include "race/race_time_format.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

constexpr float kIntroSeconds = 3.75f;
constexpr float kRegisterAfter = 2;      // s into the countdown
constexpr float kLapMessageSeconds = 4;  // the lap-time message stays this long
constexpr float kRankEvery = 0.5f;       // s between live-rank updates
constexpr float kFinalBoardAfter = 30;   // s after the race was declared over
constexpr float kPayoutAfter = 40;       // s after the race was declared over
constexpr int kFinishersToEnd = 4;       // the fourth finisher ends the race
constexpr float kFinishedTopSpeed = 20;  // finishers roll on slowly
constexpr const char* kResultsMessage = "- RACE RESULTS -";
constexpr const char* kTrainingLapKey = "Training Lap While Network Players Joins Race";
// The name label keeps one fixed orientation and offset from the car, whatever its heading.
constexpr Vec3 kLabelEuler{44, 48, 10};
constexpr Vec3 kLabelOffset{5, 0, 4};

void SetVisible(const ComponentRef<UIText>& text, bool visible) {
  if (text) text->object().SetActive(visible);
}

void Show(const ComponentRef<UIText>& text, std::string value) {
  if (!text) return;
  text->SetText(std::move(value));
  text->object().SetActive(true);
}

ComponentRef<UIText> TextAt(const Engine& engine, std::string_view path) {
  Object* o = engine.Find(path);
  return ComponentRef<UIText>(o ? o->GetComponent<UIText>() : nullptr);
}

// Every car on the grid, live ones only.
template <class Fn>
void ForEachGridCar(Fn&& fn) {
  if (!CarDriver::instance) return;
  for (const ObjectRef& car : CarDriver::instance->cars) {
    if (Object* o = car.get()) fn(*o);
  }
}

// Other players' cars stay kinematic: their owners move them.
void ReleaseGrid() {
  ForEachGridCar([](Object& car) {
    if (car.CompareTag(names::kNetworkTag)) return;
    if (auto* body = car.GetComponent<RigidBody>()) body->SetKinematic(false);
  });
}

// The progress of a car from the tracker that follows it.
template <class Tracker>
CarProgress ProgressOf(const Tracker& t, int nLap) {
  return {nLap, t.prevWaypoint, static_cast<int>(t.waypoints.size()),
          NearestSqrDistance(t.sqrMagnitude, t.sqrMagnitude1, t.sqrMagnitude2)};
}

}  // namespace

void LapCounter::Awake() {
  nameDone = false;
  nfinish = 0;
  endtime = 0;
  finished = false;
  // Every counter created starts a fresh table, wiping earlier registrations.
  results = NewResultsTable(CarDriver::totalCars);
}

void LapCounter::OnEnable() {
  aidc = ComponentRef<AIDriverController>(object().GetComponent<AIDriverController>());
  dc = ComponentRef<DriverController>(object().GetComponent<DriverController>());
}

bool LapCounter::IsPlayer() const {
  return object().CompareTag(names::kPlayerTag);
}

void LapCounter::Start() {
  adsc = 0;
  adcred = 0;
  Engine& e = engine();
  const float now = time().time;
  const float race = e.simulationTime();
  if (IsPlayer()) {
    if (Object* board = e.Find(names::kBoardPath)) {
      BindAndHide(*board);
    }
    if (Object* canvas = e.Find(names::kCanvasPath)) {
      // No pause in an online race.
      if (Object* pause = canvas->FindDescendant(names::kPauseButton); pause && CarDriver::online)
        pause->SetActive(false);
    }
    if (!CarDriver::online || CarDriver::startMulti) {
      PrefsStore* prefs = e.prefs();
      if (prefs && prefs->GetInt(keys::kIntro.name, keys::kIntro.def) == 0) {
        if (Object* o = intro.get()) o->SetActive(true);
        itime = now;
        prefs->SetInt(keys::kIntro.name, 1);
        prefs->Save();
      }
      if (startText) startText->object().SetActive(true);
      stime = now;
      CarDriver::startMulti = false;
    } else {
      // The training lap of an online race: endless, and no countdown.
      totalLaps = 0;
      Show(btimeText, kTrainingLapKey);
      ReleaseGrid();
    }
    lapText = TextAt(e, names::kLapCaptionPath);
    nLap = totalLaps > 0 ? 1 : 0;
    if (lapText) lapText->SetText(LapCaption(nLap, totalLaps));
  }
  btime = 0;
  lapsTime.clear();
  startTime = race;
  startLapTime = race;
  timeText = TextAt(e, names::kRaceClockPath);
  rankText = TextAt(e, names::kRankCaptionPath);
  pname = ObjectRef(object().FindChild(names::kCarLabel));
  nLap = totalLaps > 0 ? 1 : 0;
}

void LapCounter::Update() {
  const float now = time().time;
  if (IsPlayer()) {
    if (itime > 0 && now > itime + kIntroSeconds) {
      if (Object* o = intro.get()) o->SetActive(false);
      itime = 0;
    }
    if (stime > 0) RunCountdown(now);
  }
  if (stime > 0) {
    if (now > stime + kRegisterAfter && !nameDone) Register();
    return;
  }

  if (btime > 0 && now > btime + kLapMessageSeconds) {
    btime = 0;
    SetVisible(btimeText, false);
    SetVisible(time1Text[0], false);
  }
  // Paused time counts neither in lap times nor in the race time: those run on the
  // simulation's clock, which the pause holds.
  if (CarDriver::paused) return;
  // The label floats over its car only while something draws it.
  if (Object* label = pname.get(); label && engine().rendering()) {
    static const Quat labelRotation = Quat::Euler(kLabelEuler);
    label->transform().SetPositionAndRotation(transform().position() + kLabelOffset, labelRotation);
  }
  if (IsPlayer()) {
    EndOfRace(now);
    if (timeText) timeText->SetText(getTime(engine().simulationTime() - startTime));
    UpdateRank(now);
  }
}

void LapCounter::RunCountdown(float now) {
  const int c = CountdownValue(stime, now);
  if (startText) startText->SetText(std::to_string(c));
  if (c != 0) return;
  ReleaseGrid();
  SetVisible(startText, false);
  stime = 0;
  startTime = engine().simulationTime();
}

void LapCounter::Register() {
  RegisterCar(results, carindex, playerName, carName);
  NetworkEngine* net = NetworkEngine::instance.get();
  if (net && net->onlineStarted && !object().CompareTag(names::kNetworkTag)) {
    engine().log().Info("Tag:" + object().tag());
    std::string name = object().CompareTag(names::kDeviceTag) ? "device" : net->myName;
    if (name == "Player") name = "Net Player";
    const auto* view = object().GetComponent<NetworkView>();
    net->SendName(view ? static_cast<int>(view->viewId) : -1, name, carindex);
  }
  nameDone = true;
}

void LapCounter::OnTriggerEnter(Collider& other) {
  if (other.object().name() != names::kLapGate || !LapFlag()) return;
  CompleteLap(FinishVariant::Gate);
}

void LapCounter::OnRespawnLap() {
  if (!LapFlag()) return;
  CompleteLap(FinishVariant::Respawn);
}

bool LapCounter::LapFlag() const {
  if (AIDriven) return aidc && aidc->lapdone;
  return dc && dc->lapdone;
}

void LapCounter::CompleteLap(FinishVariant variant) {
  if (aidc) aidc->lapdone = false;
  if (dc) dc->lapdone = false;
  if (totalLaps > 0) ++nLap;
  if (nLap == totalLaps + 1) Finish(variant);
  if (aidc) aidc->prevWaypoint = 0;
  if (dc) dc->prevWaypoint = 0;

  const float now = time().time;
  const float race = engine().simulationTime();
  const float lap = race - startLapTime;
  if (IsPlayer()) {
    if (lapText) lapText->SetText(LapCaption(nLap, totalLaps));
    if (!finished) {
      Show(btimeText, LapTimeMessage(LapTimePlace(lapsTime, lap)));
      Show(time1Text[0], LapTimeRow(lap));
      btime = now;
    }
  }
  lapsTime.push_back(lap);
  startLapTime = race;
}

void LapCounter::Finish(FinishVariant variant) {
  const float now = time().time;
  ++nfinish;
  finished = true;
  if (!object().CompareTag(names::kNetworkTag)) {
    if (auto* vehicle = object().GetComponent<VehiclePhysics>())
      vehicle->SetMaxForwardSpeed(kFinishedTopSpeed);
  }
  RecordFinish(results, carindex, engine().simulationTime() - startTime, playerName, IsPlayer(),
               variant);
  if (nfinish == kFinishersToEnd) endtime = now;
  ShowBoard(variant == FinishVariant::Gate ? BoardRefreshKind::GateFinish
                                           : BoardRefreshKind::RespawnFinish);
  Show(btimeText, kResultsMessage);
}

void LapCounter::ShowBoard(BoardRefreshKind kind) {
  const BoardRefresh refresh = RefreshBoard(results, nfinish, kind);
  for (const BoardRefresh::Row& row : refresh.rows) {
    const auto i = static_cast<std::size_t>(row.index);
    Show(time1Text[i], row.text.placeAndDriver);
    Show(time1aText[i], row.text.car);
    Show(time1bText[i], row.text.time);
    Show(bonusText[i], row.text.bonus);
  }
  if (refresh.playerReward) {
    adsc = refresh.playerReward->points;
    // Eighth place pays points only and leaves the credits as they were.
    if (refresh.playerReward->credits > 0) adcred = refresh.playerReward->credits;
  }
}

void LapCounter::EndOfRace(float now) {
  if (endtime == 0) return;
  if (now > endtime + kFinalBoardAfter) ShowBoard(BoardRefreshKind::Final);
  if (now > endtime + kPayoutAfter && !paidOut_) {
    // Once: a garage scene that fails to load must not pay again every frame.
    paidOut_ = true;
    if (PrefsStore* prefs = engine().prefs()) {
      // Added to the file's values when the save commits, so a `profile set` made during the
      // race is kept; saturating, so a huge balance cannot wrap round. Whether it was saved
      // shows in the store's unsaved changes.
      prefs->AddInt(keys::kCred.name, keys::kCred.def, adcred);
      prefs->AddInt(keys::kScore.name, keys::kScore.def, adsc);
      prefs->Save();
    }
    if (MusicController* music = MusicController::instance.get()) music->stopMusic();
    engine().LoadScene(names::kGarageScene);
  }
}

void LapCounter::UpdateRank(float now) {
  if (now <= rtime + kRankEvery) return;
  CarProgress player{nLap, 0, 1, 0};
  if (AIDriven && aidc) {
    player = ProgressOf(*aidc, nLap);
  } else if (!AIDriven && dc) {
    player = ProgressOf(*dc, nLap);
  }
  std::vector<CarProgress>& others = othersProgress_;
  others.clear();
  ForEachGridCar([&](Object& car) {
    if (&car == &object()) return;
    const auto* counter = car.GetComponent<LapCounter>();
    const int lap = counter ? counter->nLap : 0;
    if (car.CompareTag(names::kNetworkTag)) {
      if (const auto* t = car.GetComponent<DriverController>())
        others.push_back(ProgressOf(*t, lap));
    } else if (const auto* t = car.GetComponent<AIDriverController>()) {
      others.push_back(ProgressOf(*t, lap));
    }
  });
  rank = LiveRank(player, others);
  if (rankText) rankText->SetText("RANK: " + std::to_string(rank));
  rtime = now;
}

void LapCounter::setName(const std::string& name) {
  playerName = name;
  if (carindex >= 0 && carindex < static_cast<int>(results.size()))
    results[static_cast<std::size_t>(carindex)].playername = name;
}

void LapCounter::setResult(int index) {
  carindex = index;
  RegisterCar(results, carindex, playerName, carName);
}

}  // namespace gridline
