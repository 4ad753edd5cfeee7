/*
 * Runs a race from filling the grid to the return to the garage. Awake finds the grid markers,
 * fixes the number of cars and spawns them, unless the online race proper is starting: its cars
 * come later, when Race calls startOnline. Both paths go through Spawn, which puts a copy of a
 * template on a marker and enters it in `cars`, and then through SetUpPlayerCar or SetUpOpponent.
 * Update sends the race event, handles the menu keys, times out the message line and refreshes the
 * touch controls that OnGUI draws.
 */
#include "race/car_driver.hpp"

#include "ai/ai_driver_controller.hpp"
#include "ai/ai_motor_mapping.hpp"
#include "ai/ai_respawn_controller.hpp"
#include "ai/driver_controller.hpp"
#include "garage/profile_keys.hpp"
#include "garage/sb.hpp"
#include "garage/slide_menu.hpp"
#include "online/network_engine.hpp"
#include "platform/engine/engine.hpp"
#include "platform/graphics/shadow_quality.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/rooms/room_service.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/vehicle_physics.hpp"
#include "race/board_texts.hpp"
#include "race/car_holder.hpp"
#include "race/car_naming.hpp"
#include "race/car_tuning.hpp"
#include "race/control_scale.hpp"
#include "race/lap_counter.hpp"
#include "race/music_controller.hpp"
#include "race/opponent_pool.hpp"
#include "race/scene_names.hpp"
#include "vehicle/keyboard_controls.hpp"
#include "vehicle/touch_scan.hpp"
#include "vehicle/vehicle_standard_input.hpp"

namespace gridline {

namespace {

constexpr float kMessageSeconds = 4.5f;
constexpr float kRaceTriggerSeconds = 2.5f;

// A networked car's view id; -1 for a car that is not networked.
int ViewIdOf(const Object& car) {
  const auto* view = car.GetComponent<NetworkView>();
  return view ? static_cast<int>(view->viewId) : -1;
}

void SetCaption(const ComponentRef<UIText>& caption, const char* text) {
  if (caption) caption->SetText(text);
}

std::string FolderOf(const ObjectRef& slot) {
  const Object* o = slot.get();
  const SB* marker = o ? o->GetComponent<SB>() : nullptr;
  return names::WaypointLineName(marker ? marker->iwp : 1);
}

// The five switches that decide who drives the car.
void SetAIDriven(Object& car, bool ai) {
  // Each component keeps its own copy of the flag, so they have to change together. One that the
  // car lacks is skipped.
  if (auto* c = car.GetComponent<LapCounter>()) c->AIDriven = ai;
  if (auto* c = car.GetComponent<DriverController>()) c->AIDriven = ai;
  if (auto* c = car.GetComponent<AIDriverController>()) c->AIDriven = ai;
  if (auto* c = car.GetComponent<AIMotorMapping>()) c->usingAIDriverMotor = ai;
  if (auto* c = car.GetComponent<VehicleStandardInput>()) c->AIDriven = ai;
}

// The driver and the lap counter must hold the same index, which is the car's entry in `cars`.
void SetCarIndex(Object& car, int slot) {
  if (auto* c = car.GetComponent<DriverController>()) c->cindex = slot;
  if (auto* c = car.GetComponent<LapCounter>()) c->carindex = slot;
}

void ZEnable(Object& car) {
  if (auto* c = car.GetComponent<VehicleStandardInput>()) c->ZEnable();
}

// Forces don't move a kinematic body, so the car stays on its marker. This class never switches it
// back.
void SetKinematic(Object& car) {
  if (auto* body = car.GetComponent<RigidBody>()) body->SetKinematic(true);
}

// The floating label shows the driver; every grid car runs lighter than its template.
void LabelAndWeight(Object& car, const std::string& playerName) {
  if (Object* label = car.FindChild(names::kCarLabelTextPath)) {
    if (auto* text = label->GetComponent<UIText>()) text->SetText(NameLabel(playerName));
  }
  // The new mass is worked out from the current one, so a second call on the same car would apply
  // the change again. Each set-up method calls this once.
  if (auto* body = car.GetComponent<RigidBody>()) body->SetMass(GridCarMass(body->mass()));
}

// `change` edits a copy, and the vehicle receives the finished set in one SetSettings call. On a
// car without VehiclePhysics, `change` never runs.
template <class Change>
void ChangeSettings(Object& car, Change&& change) {
  if (auto* vehicle = car.GetComponent<VehiclePhysics>()) {
    VehicleSettings settings = vehicle->settings();
    change(settings);
    vehicle->SetSettings(settings);
  }
}

}  // namespace

void CarDriver::Awake() {
  Engine& e = engine();
  rtime = 0;
  Object* board = e.Find(names::kBoardPath);
  // Binding comes before the message below, because hideCanvas also hides the message line.
  if (online && startMulti) {
    hideCanvas();
    if (board) {
      Object* best = board->FindDescendant(names::kBoardMessage);
      btimeText = ComponentRef<UIText>(best ? best->GetComponent<UIText>() : nullptr);
    }
    rtime = time().time;
  }
  // Without a garage menu the static keeps the value it had.
  if (SlideMenu* garage = SlideMenu::instance.get()) autoplay = garage->autoplay;
  instance = ComponentRef<CarDriver>(this);
  // The order matters: the markers found here cap totalCars, which in turn sizes `cars`, and
  // InitCars needs both lists ready.
  FillSB();
  // The cap is the length of `sb`, which is at least 8. With markers up to SB_10, gridCars = 12
  // gives 10 cars; gridCars = 0 gives 1.
  totalCars = online ? kRoomCars : std::clamp(gridCars, 1, static_cast<int>(sb.size()));
  cars.assign(static_cast<std::size_t>(totalCars), ObjectRef{});
  if (startMulti) {
    if (btimeText) {
      // The text is set directly and not through WriteMessage, so mtime stays 0 and Update's timer
      // doesn't blank it. Race hides it.
      btimeText->SetText("Get Ready!!");
      btimeText->object().SetActive(true);
    }
  } else {
    InitCars();
  }
  // The flag is static and outlives the scene, so leaving a race while it is paused would
  // otherwise carry the pause into this one.
  paused = false;
  e.SetSimulationPaused(false);
  w = static_cast<float>(e.input().screenWidth());
  h = static_cast<float>(e.input().screenHeight());
  size = static_cast<float>(SizeForWidth(e.input().screenWidth()));
  const PressedImageNames pressed;
  leftarrowhoover = pressed.left;
  rightarrowhoover = pressed.right;
  brakereversehoover = pressed.brake;
}

void CarDriver::Start() {
  Engine& e = engine();
  if (Object* wrong = e.Find(names::kWrongWayPath)) wrong->SetActive(false);
  const PrefsStore* prefs = e.prefs();
  // Without a store each switch reads as on. With one, only a stored 1 counts as on.
  const auto on = [prefs](IntKey key) {
    return (prefs ? prefs->GetInt(key.name, key.def) : 1) == 1;
  };
  soundon = on(keys::kSoundOn);
  musicon = on(keys::kMusicOn);
  shadowon = on(keys::kShadowOn);
  ApplySound();
  ApplyShadow();
  ApplyMusic();
}

void CarDriver::ApplySound() {
  SetCaption(tsound, soundon ? "SOUND ON" : "SOUND OFF");
  // Only the car tagged as the player's follows the switch; SetUpOpponent mutes the others. With
  // no such car yet, only the caption changes, which is why Race calls this again after spawning.
  if (Object* player = engine().FindWithTag(names::kPlayerTag)) {
    if (auto* vehicle = player->GetComponent<VehiclePhysics>()) vehicle->SetAudioEnabled(soundon);
  }
}

void CarDriver::ApplyShadow() {
  SetCaption(tshadow, shadowon ? "SHADOW ON" : "SHADOW OFF");
  engine().SetShadowQuality(shadowon ? ShadowQuality::All : ShadowQuality::Disable);
}

void CarDriver::ApplyMusic() {
  SetCaption(tmusic, musicon ? "MUSIC ON" : "MUSIC OFF");
  MusicController* music = MusicController::instance.get();
  if (!music) return;
  if (musicon) {
    music->playMusic(SlideMenu::next);
  } else {
    music->stopMusic();
  }
}

// Without a store the change isn't kept: the next controller's Start sets the switch to on again.
void CarDriver::Store(IntKey key, bool on) {
  if (PrefsStore* prefs = engine().prefs()) {
    prefs->SetInt(key.name, on ? 1 : 0);
    prefs->Save();
  }
}

void CarDriver::Sound() {
  soundon = !soundon;
  ApplySound();
  Store(keys::kSoundOn, soundon);
}

void CarDriver::Shadow() {
  shadowon = !shadowon;
  ApplyShadow();
  Store(keys::kShadowOn, shadowon);
}

void CarDriver::Music() {
  musicon = !musicon;
  ApplyMusic();
  Store(keys::kMusicOn, musicon);
}

void CarDriver::Pause() {
  paused = !paused;
  SetCaption(tpaused, paused ? "PAUSED" : "PAUSE");
  // The pause holds the whole simulation, so the race resumes exactly where it stopped: no
  // physics step, no car, no physics-side timer moves meanwhile. The components' own work
  // still reads the flag; the engine and the cars' sound are told, as neither reads it.
  engine().SetSimulationPaused(paused);
  for (const ObjectRef& ref : cars) {
    if (Object* car = ref.get()) {
      if (auto* vehicle = car->GetComponent<VehiclePhysics>()) vehicle->SetPaused(paused);
    }
  }
}

void CarDriver::WriteMessage(const std::string& m) {
  // The line may belong to a scene that has ended: then the message is dropped.
  UIText* line = btimeText.get();
  if (!line) return;
  line->SetText(m);
  line->object().SetActive(true);
  // A newer message restarts the wait: with messages at 10 s and 12 s, the line goes blank once
  // the time passes 16.5 s.
  mtime = time().time;
}

void CarDriver::hideCanvas() {
  Engine& e = engine();
  Object* board = e.Find(names::kBoardPath);
  if (!board) return;
  BindAndHide(*board);
  if (Object* canvas = e.Find(names::kCanvasPath)) {
    // An online race can't be paused from here; Update ignores the P key online for the same
    // reason.
    if (Object* pause = canvas->FindDescendant(names::kPauseButton); pause && online)
      pause->SetActive(false);
  }
  if (Object* lap = e.Find(names::kLapCaptionPath)) {
    if (auto* t = lap->GetComponent<UIText>()) {
      lapText = ComponentRef<UIText>(t);
      t->SetText("LAP: 0/0");
    }
  }
}

void CarDriver::Update() {
  // The online race event, 2.5 s after a started race's scene was made (sent by the master).
  if (rtime > 0 && time().time > rtime + kRaceTriggerSeconds) {
    if (NetworkEngine* net = NetworkEngine::instance.get()) net->sendRaceUpdate();
    // Zero disarms the event so that it goes out at most once, even if there was no network engine
    // to send it.
    rtime = 0;
  }
  // The menu's buttons on the keyboard: P, S, M and H.
  const Input& keys = engine().input();
  if (keys.GetKeyDown(Key::P) && !online) Pause();
  if (keys.GetKeyDown(Key::S)) Sound();
  if (keys.GetKeyDown(Key::M)) Music();
  if (keys.GetKeyDown(Key::H)) Shadow();
  // The message line goes blank 4.5 s after the last message.
  if (mtime > 0 && time().time > mtime + kMessageSeconds) {
    if (UIText* line = btimeText.get()) line->object().SetActive(false);
    mtime = 0;
  }
  // A window may be resized mid-race: the zones follow the screen.
  w = static_cast<float>(keys.screenWidth());
  h = static_cast<float>(keys.screenHeight());
  // Last frame's controls go in with this frame's touches, and the result replaces all nine values
  // below. The braces fill the struct by position, so their order must follow its fields.
  const TouchControls held =
      WithKeyboard(ScanTouches(engine().input().touches(), w, h,
                               {left, right, brake, leftx, lefty, rightx, righty, brakex, brakey}),
                   keys, w, h);
  left = held.left;
  right = held.right;
  brake = held.brake;
  leftx = held.leftx;
  lefty = held.lefty;
  rightx = held.rightx;
  righty = held.righty;
  brakex = held.brakex;
  brakey = held.brakey;
}

void CarDriver::OnGUI() {
  Gui& gui = engine().gui();
  gui.SetColor(kPressedTint);
  for (const PressedImage& image :
       PressedControls(size, {left, right, brake, leftx, lefty, rightx, righty, brakex, brakey},
                       {leftarrowhoover, rightarrowhoover, brakereversehoover}))
    gui.DrawTexture(image.rect, image.texture);
  // White is put back so that the tint doesn't carry over to whatever is drawn next.
  gui.SetColor(Color::White());
}

// Slots 1 to 8 may have gaps, and a missing marker leaves its entry empty. Past 8 the first gap
// ends the search: with SB_3 and SB_10 missing, `sb` has nine entries, entry 2 is empty, and an
// SB_11 is never looked for.
void CarDriver::FillSB() {
  if (sb.size() < static_cast<std::size_t>(kRoomCars)) sb.resize(kRoomCars);
  for (int n = 1; n <= kMaxGridCars; ++n) {
    Object* marker = engine().Find(names::GridMarkerPath(n));
    if (!marker && n > kRoomCars) break;
    if (!marker) continue;
    if (sb.size() < static_cast<std::size_t>(n)) sb.resize(static_cast<std::size_t>(n));
    sb[static_cast<std::size_t>(n - 1)] = ObjectRef(marker);
    engine().log().Info(marker->name());
  }
}

// Returns null when the holder, template, marker or room service is missing, or when the room
// service gives no car. `slot` isn't checked: callers must keep it from 0 to totalCars - 1, which
// is inside both `sb` and `cars`.
Object* CarDriver::Spawn(int templateIndex, int slot, bool networked) {
  Engine& e = engine();
  CarHolder* holder = CarHolder::instance.get();
  if (!holder || templateIndex < 0 || templateIndex >= static_cast<int>(holder->cars.size()))
    return nullptr;
  const Object* source = holder->cars[static_cast<std::size_t>(templateIndex)].get();
  const Object* marker = sb[static_cast<std::size_t>(slot)].get();
  if (!source || !marker) return nullptr;
  const Vec3 at = marker->transform().position();
  const Quat facing = marker->transform().rotation();
  Object* car = nullptr;
  if (networked) {
    RoomService* rooms = e.rooms();
    car = rooms ? rooms->Instantiate(NetTemplateName(source->name()), at, facing) : nullptr;
  } else {
    car = &e.Instantiate(*source, at, facing);
  }
  if (!car) return nullptr;
  // A copy can come out inactive, and an inactive car would take no part in the race.
  if (!car->activeSelf()) car->SetActive(true);
  cars[static_cast<std::size_t>(slot)] = ObjectRef(car);
  return car;
}

void CarDriver::SetUpPlayerCar(Object& player, int slot) {
  Engine& e = engine();
  const std::string folder = FolderOf(sb[static_cast<std::size_t>(slot)]);
  if (auto* c = player.GetComponent<DriverController>()) c->m_waypointFolder = folder;
  if (auto* c = player.GetComponent<AIDriverController>()) c->m_waypointFolder = folder;
  SetAIDriven(player, autoplay);
  SetCarIndex(player, slot);
  ZEnable(player);
  if (auto* respawn = player.GetComponent<AIRespawnController>()) respawn->id = ViewIdOf(player);
  auto* playerCounter = player.GetComponent<LapCounter>();
  if (playerCounter) {
    const NetworkEngine* net = NetworkEngine::instance.get();
    playerCounter->playerName = net ? net->myName : "Player";
  }
  // The prefix is "0-" whatever the slot.
  player.SetName(PlayerCarName(BaseCarName(player.name())));
  ChangeSettings(player, [&](VehicleSettings& s) {
    // The car's own values are taken before ApplyPlayerTuning writes to `s`, since they stand in
    // for keys the profile lacks.
    const CarTuningSource own = TuningSourceOf(s);
    // No profile: every key reads as absent, that is as the car's own value.
    const PrefsStore* prefs = e.prefs();
    ApplyPlayerTuning(
        s, prefs ? ReadPlayerTuning(*prefs, carPlayer, own, &e.log()) : DefaultPlayerTuning(own));
  });
  player.SetTag(names::kPlayerTag);
  SetKinematic(player);
  LabelAndWeight(player, playerCounter ? playerCounter->playerName : "Player");
}

// Unlike the player's car, an opponent is AI driven whatever `autoplay` says, makes no sound and
// gets the handicap instead of the profile's tuning.
void CarDriver::SetUpOpponent(Object& car, int slot) {
  car.SetTag(names::kDeviceTag);
  SetKinematic(car);
  if (auto* c = car.GetComponent<AIDriverController>())
    c->m_waypointFolder = FolderOf(sb[static_cast<std::size_t>(slot)]);
  SetAIDriven(car, true);
  if (auto* vehicle = car.GetComponent<VehiclePhysics>()) vehicle->SetAudioEnabled(false);
  SetCarIndex(car, slot);
  ZEnable(car);
  if (auto* respawn = car.GetComponent<AIRespawnController>()) respawn->id = ViewIdOf(car);
  if (auto* counter = car.GetComponent<LapCounter>()) counter->playerName = "Device";
  car.SetName(OpponentCarName(slot, BaseCarName(car.name())));
  LabelAndWeight(car, "Device");
  ChangeSettings(car, [](VehicleSettings& s) { ApplyOpponentHandicap(s); });
}

void CarDriver::SpawnOpponents(int firstSlot, bool networked) {
  CarHolder* holder = CarHolder::instance.get();
  if (!holder) return;
  const std::vector<int> models = ChooseOpponentModels(
      engine().random(), static_cast<int>(holder->cars.size()), carPlayer, totalCars);
  // Slot 0 is never given to an opponent, so slot 1 takes models[0]. The loop also ends when the
  // models run out, which leaves the remaining slots empty.
  for (int slot = std::max(firstSlot, 1);
       slot < totalCars && slot - 1 < static_cast<int>(models.size()); ++slot) {
    // Offline opponents carry no network synchronisation; our templates hold none to remove.
    if (Object* car = Spawn(models[static_cast<std::size_t>(slot - 1)], slot, networked))
      SetUpOpponent(*car, slot);
  }
}

void CarDriver::InitCars() {
  Object* player = Spawn(carPlayer, 0, false);
  // Without the player's car there is no race, so no opponents are spawned either.
  if (!player) {
    engine().log().Error("CarDriver: no car template " + std::to_string(carPlayer) +
                         " or no grid slot SB_1 to race on");
    return;
  }
  SetUpPlayerCar(*player, 0);
  // The training lap of an online race has the player's car alone.
  if (online) return;
  SpawnOpponents(1, false);
}

void CarDriver::Race() {
  engine().log().Info("Race!!");
  if (btimeText) btimeText->object().SetActive(false);
  startOnline(rk, nDeviceCars);
  ApplySound();
}

// The old cars go first, found by their tags, because the training lap's car still stands in the
// scene. Clearing `cars` then leaves a slot empty unless a spawn below fills it.
void CarDriver::startOnline(int index, int ndevice) {
  Engine& e = engine();
  e.log().Info("startOnline");
  for (const char* tag : {names::kPlayerTag, names::kDeviceTag, names::kNetworkTag}) {
    for (Object* car : e.FindAllWithTag(tag))
      e.Destroy(*car);
  }
  for (ObjectRef& car : cars)
    car = {};
  InitOnlinePlayer(index);
  if (ndevice > 0) InitOnlineDevice(ndevice);
}

void CarDriver::InitOnlinePlayer(int index) {
  // Keeps the slot inside `cars`: with eight cars, an index of 8 becomes 7.
  index = std::clamp(index, 0, totalCars - 1);
  Object* player = Spawn(carPlayer, index, true);
  if (!player) {
    engine().log().Error("CarDriver: the player's car could not join the room's race");
    return;
  }
  SetUpPlayerCar(*player, index);
}

void CarDriver::InitOnlineDevice(int ndevice) {
  // With eight cars and ndevice = 3 the first slot is 5, so the opponents take slots 5, 6 and 7.
  SpawnOpponents(totalCars - std::clamp(ndevice, 0, totalCars), true);
}

// The first call in a frame rebuilds the list and later calls reuse it. The span points into
// `bodies_`, so it mustn't be kept beyond the frame. Cars without a body are left out, so a
// position in the span isn't a slot number.
std::span<const RigidBody* const> CarDriver::CarBodies() {
  const std::int64_t frame = time().frameCount;
  if (frame != bodiesFrame_) {
    bodiesFrame_ = frame;
    bodies_.clear();
    for (std::size_t slot = 0; slot < cars.size(); ++slot) {
      const CarParts* car = parts_.At(slot);
      if (const RigidBody* body = car ? car->body.get() : nullptr) bodies_.push_back(body);
    }
  }
  return bodies_;
}

// The statics and the network engine's race state outlive this scene, so they are reset before the
// garage loads. The engine's part is reset after an offline race too.
void CarDriver::Exit() {
  NetworkEngine* net = NetworkEngine::instance.get();
  if (online) {
    if (net) net->Disconnect();
    online = false;
  }
  if (net) {
    net->playerindex = 0;
    net->onlineStarted = false;
  }
  engine().LoadScene(names::kGarageScene);
}

}  // namespace gridline
