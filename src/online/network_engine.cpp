/*
 * Takes a player from connecting to a shared race start, through room service callbacks and raised
 * events. Connect leads to a random room or a new one; on joining, the master asks who is ready,
 * players answer with their actor numbers, and the master collects these in players until
 * StartRuleHolds lets Update send the start. The master acts on that event in OnStartEvent just as
 * the others do. Further events carry the race's go, respawns and names. The master role is looked
 * up at each use, since it can pass to another player.
 */
#include "online/network_engine.hpp"

#include <string>

#include "ai/driver_controller.hpp"
#include "garage/local.hpp"
#include "garage/slide_menu.hpp"
#include "online/race_event_codes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/rooms/nick_name.hpp"
#include "platform/scene/object.hpp"
#include "race/car_driver.hpp"
#include "race/car_naming.hpp"
#include "race/lap_counter.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

std::string Localised(const std::string& key) {
  const auto it = Local::loc.find(key);
  return it == Local::loc.end() ? key : it->second;
}

}  // namespace

RoomService* NetworkEngine::Rooms() const {
  return engine().rooms();
}

void NetworkEngine::Awake() {
  if (NetworkEngine* first = instance.get(); first && first != this) {
    engine().Destroy(object());
    return;
  }
  instance = ComponentRef<NetworkEngine>(this);
  if (RoomService* rooms = Rooms()) rooms->SetAutomaticallySyncScene(false);
}

void NetworkEngine::OnEnable() {
  // A second instance must not register, or each room event would be handled twice.
  if (instance.get() != this) return;
  if (RoomService* rooms = Rooms()) {
    rooms->AddCallbackTarget(this);
    registered_ = true;
  }
}

void NetworkEngine::OnDisable() {
  // registered_ limits the removal to a target that was added, and makes a second call from
  // OnDestroy do nothing.
  if (RoomService* rooms = Rooms(); rooms && registered_) rooms->RemoveCallbackTarget(this);
  registered_ = false;
}

void NetworkEngine::OnDestroy() {
  OnDisable();
}

void NetworkEngine::Update() {
  RoomService* rooms = Rooms();
  if (onlineStarted || !rooms || !rooms->IsMasterClient()) return;
  if (StartRuleHolds(time().time - startTime, playerindex, delays)) {
    // Set before sending, so the next frame does not send a second start.
    onlineStarted = true;
    SendStartUpdate();
  }
}

void NetworkEngine::Connect() {
  onlineStarted = false;
  RoomService* rooms = Rooms();
  Log& log = engine().log();
  if (!rooms) {
    log.Warning("no room service: this run plays offline only");
    return;
  }
  // With the room still joined, only the readiness round is run again; onlineStarted was cleared
  // above, so Update can send another start.
  if (rooms->IsConnected()) {
    if (rooms->IsMasterClient())
      askReadyUpdate();
    else
      SendReadyUpdate();
    log.Info("room already joined");
    return;
  }
  isConnecting = true;
  log.Info("connecting");
  rooms->SetGameVersion(gameVersion);
  rooms->SetNickName(myName);
  rooms->ConnectUsingSettings(connection);
}

void NetworkEngine::Disconnect() {
  if (RoomService* rooms = Rooms()) rooms->Disconnect();
}

void NetworkEngine::LeaveRoom() {
  if (RoomService* rooms = Rooms()) rooms->LeaveRoom();
}

void NetworkEngine::resetPlayers() {
  std::fill(players.begin(), players.end(), 0);
  playerindex = 0;
}

bool NetworkEngine::Raise(std::uint8_t code, const EventData& data, ReceiverGroup receivers) {
  RoomService* rooms = Rooms();
  return rooms && rooms->RaiseEvent(code, data, receivers);
}

// Opens a new readiness round. The list is emptied and the clock restarted before the request goes
// out, so answers fall into an empty list. It goes to All, so the master receives its own request
// and can take a place too.
void NetworkEngine::askReadyUpdate() {
  resetPlayers();
  startTime = time().time;
  engine().log().Info("askReadyUpdate");
  Raise(kReadyRequestEvent, true, ReceiverGroup::All);
}

void NetworkEngine::SendReadyUpdate() {
  engine().log().Info("SendReadyUpdate");
  RoomService* rooms = Rooms();
  if (!rooms) return;
  // Only the master names a track; -1 tells the receivers to keep the one they have.
  const int track = rooms->IsMasterClient() ? SlideMenu::next : -1;
  Raise(kReadyEvent, std::vector<int>{rooms->LocalActorNumber(), track}, ReceiverGroup::All);
}

void NetworkEngine::SendStartUpdate() {
  engine().log().Info("SendStartUpdate");
  RoomService* rooms = Rooms();
  const int track = rooms && rooms->IsMasterClient() ? SlideMenu::next : -1;
  // Two lists: the actor numbers in grid order, then the track alone. If players has four places,
  // actors 4 and 7 on track 2 go out as {{4, 7, 0, 0}, {2}}, with 0 for a free place.
  Raise(kStartEvent, std::vector<std::vector<int>>{players, {track}}, ReceiverGroup::All);
}

void NetworkEngine::sendRaceUpdate() {
  RoomService* rooms = Rooms();
  if (rooms && rooms->IsMasterClient()) Raise(kRaceEvent, true, ReceiverGroup::All);
}

void NetworkEngine::SendRespawn(int viewId, int waypoint) {
  Raise(kRespawnEvent, std::vector<int>{viewId, waypoint}, ReceiverGroup::Others);
}

void NetworkEngine::SendName(int viewId, const std::string& name, int carIndex) {
  RoomService* rooms = Rooms();
  if (!rooms) return;
  // The room's name for this player is the player's own: a device car's "device" would make
  // the others announce "Master player device left room".
  if (name != "device") rooms->SetNickName(name);
  Raise(kNameEvent,
        std::vector<std::string>{std::to_string(viewId), name, std::to_string(carIndex)},
        ReceiverGroup::All);
}

void NetworkEngine::OnConnectedToMaster() {
  engine().log().Info("OnConnectedToMaster: joining a random room");
  if (RoomService* rooms = Rooms()) rooms->JoinRandomRoom();
}

void NetworkEngine::OnJoinedLobby() {
  // isConnecting holds from Connect until a room is joined or the connection drops, so a lobby
  // reached at another time does not pull the player into a room.
  if (RoomService* rooms = Rooms(); rooms && isConnecting) rooms->JoinRandomRoom();
}

void NetworkEngine::OnJoinRandomFailed() {
  engine().log().Info("no room available: creating one");
  if (RoomService* rooms = Rooms()) rooms->CreateRoom(maxPlayersPerRoom);
}

void NetworkEngine::OnCreateRoomFailed() {
  engine().log().Warning("the room server could not open a room");
}

void NetworkEngine::OnJoinedRoom() {
  isConnecting = false;
  RoomService* rooms = Rooms();
  const bool master = rooms && rooms->IsMasterClient();
  engine().log().Info(std::string("OnJoinedRoom master:") + (master ? "True" : "False"));
  startTime = time().time;
  if (master)
    askReadyUpdate();
  else
    SendReadyUpdate();
}

void NetworkEngine::OnPlayerEnteredRoom(const RoomPlayer& player) {
  engine().log().Info("OnPlayerEnteredRoom " + player.nickName);
  if (RoomService* rooms = Rooms(); rooms && rooms->IsMasterClient())
    engine().log().Info("OnPlayerEnteredRoom isMasterClient");
}

void NetworkEngine::OnPlayerLeftRoom(const RoomPlayer& player) {
  std::string message = player.nickName + Localised(" left room");
  if (player.isMaster) message = Localised("Master player") + message;
  RoomService* rooms = Rooms();
  const bool master = rooms && rooms->IsMasterClient();
  engine().log().Info("OnPlayerLeftRoom " + player.nickName +
                      " master:" + (master ? "True" : "False"));
  // Before the start, the master drops the whole list and asks again, since the leaver's actor
  // number may be in it. After the start, or on a machine that is not master, only the message is
  // shown.
  if (onlineStarted || !master) {
    if (CarDriver* driver = CarDriver::instance.get()) driver->WriteMessage(message);
  } else {
    resetPlayers();
    askReadyUpdate();
  }
}

void NetworkEngine::OnMasterClientSwitched(const RoomPlayer& newMaster) {
  engine().log().Info("master is now " + newMaster.nickName);
}

void NetworkEngine::OnLeftRoom() {
  // Leaving the room also ends the connection, so going online again means a new Connect and a new
  // join.
  Disconnect();
}

void NetworkEngine::OnDisconnected(const std::string& cause) {
  isConnecting = false;
  engine().log().Warning("disconnected from the room server: " + cause);
}

Object* NetworkEngine::CarOwnedBy(int viewId, int sender) const {
  RoomService* rooms = Rooms();
  // A negative id is refused before the cast below, which would turn -1 into 4294967295.
  if (!rooms || viewId < 0) return nullptr;
  Object* car = rooms->FindView(static_cast<std::uint32_t>(viewId));
  const NetworkView* view = car ? car->GetComponent<NetworkView>() : nullptr;
  // The sender must own the view, so a player's event can act only on that player's cars.
  return view && view->owner == sender ? car : nullptr;
}

void NetworkEngine::OnEvent(std::uint8_t code, const EventData& data, int sender) {
  if (code <= 98) engine().log().Info("EventCode:" + std::to_string(code));
  RoomService* rooms = Rooms();
  if (!rooms) return;
  // The start, the readiness request and the race count only from the room's master.
  const bool fromMaster = sender == rooms->MasterActorNumber();
  switch (code) {
    case kRespawnEvent:
      return OnRespawnEvent(data, sender);
    case kReadyEvent:
      return OnReadyEvent(data, sender);
    case kStartEvent:
      if (fromMaster) OnStartEvent(data);
      return;
    case kNameEvent:
      return OnNameEvent(data, sender);
    case kReadyRequestEvent:
      if (!fromMaster || !std::holds_alternative<bool>(data)) return;
      raceStarted = false;
      // With inGame off no answer goes out, so this player gets no place in the master's list.
      if (SlideMenu::inGame) SendReadyUpdate();
      return;
    case kRaceEvent:
      if (fromMaster && std::holds_alternative<bool>(data)) OnRaceEvent();
      return;
    default:
      return;
  }
}

void NetworkEngine::OnRespawnEvent(const EventData& data, int sender) {
  const auto* v = std::get_if<std::vector<int>>(&data);
  if (!v || v->size() < 2) return;
  Object* car = CarOwnedBy((*v)[0], sender);
  if (!car) {
    engine().log().Info("car null on network respawn");
    return;
  }
  if (auto* tracker = car->GetComponent<DriverController>()) tracker->SetWaypoint((*v)[1]);
}

void NetworkEngine::OnReadyEvent(const EventData& data, int sender) {
  const auto* v = std::get_if<std::vector<int>>(&data);
  // A player announces itself only: a ready naming another actor is dropped.
  if (!v || v->size() < 2 || (*v)[0] != sender) return;
  // -1 leaves next alone, so a ready from a machine that is not master does not wipe the choice.
  if ((*v)[1] != -1) next = (*v)[1];
  engine().log().Info("next:" + std::to_string(next));
  RoomService* rooms = Rooms();
  // The track is noted on each machine, but only the master fills the list; the order of arrival
  // becomes the order in players.
  if (!rooms || !rooms->IsMasterClient()) return;
  if (playerindex < static_cast<int>(players.size()) &&
      players[static_cast<std::size_t>(playerindex)] != (*v)[0]) {
    players[static_cast<std::size_t>(playerindex)] = (*v)[0];
    ++playerindex;
  }
}

void NetworkEngine::OnStartEvent(const EventData& data) {
  const auto* v = std::get_if<std::vector<std::vector<int>>>(&data);
  if (!v || v->size() < 2 || (*v)[1].empty()) return;
  const std::vector<int>& list = (*v)[0];
  playerindex = 0;
  if ((*v)[1][0] != -1) next = (*v)[1][0];
  onlineStarted = true;
  RoomService* rooms = Rooms();
  Log& log = engine().log();
  // OnEvent returns early when there is no room service, so rooms is not null here.
  const bool master = rooms->IsMasterClient();
  const int opponents = OpponentsToSpawn(master, rooms->PlayerCount(), CarDriver::kRoomCars);
  const int actor = rooms->LocalActorNumber();
  // The loop's value serves the log lines only; OwnGridSlot works out the real slot after it.
  int slot = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == actor) slot = static_cast<int>(i);
    log.Info("i:" + std::to_string(i) + " id:" + std::to_string(actor) +
             " player:" + std::to_string(list[i]) + " rank:" + std::to_string(slot));
  }
  // Capped at the last grid slot, so a long list cannot point past kRoomCars - 1.
  slot = std::min(OwnGridSlot(list, actor), CarDriver::kRoomCars - 1);
  log.Info("Network Rank:" + std::to_string(slot));
  log.Info("next:" + std::to_string(next) + " nDevice:" + std::to_string(opponents) +
           " inGame:" + (SlideMenu::inGame ? "True" : "False"));
  const std::string scene = names::TrackSceneName(next);
  if (next != -1 && SlideMenu::inGame && engine().HasScene(scene)) {
    // These are static and set before LoadScene, so they are in place for the new scene's
    // CarDriver.
    CarDriver::startMulti = true;
    CarDriver::rk = slot;
    CarDriver::nDeviceCars = opponents;
    engine().LoadScene(scene);
    // Used up: a later start that names no track must not load this one again.
    next = -1;
  }
  raceStarted = true;
}

void NetworkEngine::OnNameEvent(const EventData& data, int sender) {
  const auto* v = std::get_if<std::vector<std::string>>(&data);
  if (!v || v->size() < 3) return;
  Object* car = CarOwnedBy(ParseDecimalId((*v)[0]), sender);
  // The event goes to All, so it also comes back to its sender; a car with kPlayerTag keeps its
  // name and label.
  if (!car || car->CompareTag(names::kPlayerTag)) return;
  // Names come from other players' machines: shown only once cleaned.
  const std::string name = CleanNickName((*v)[1]);
  if (auto* counter = car->GetComponent<LapCounter>()) counter->setName(name);
  if (Object* label = car->FindChild(names::kCarLabelTextPath)) {
    if (auto* text = label->GetComponent<UIText>()) text->SetText(NameLabel(name));
  }
}

void NetworkEngine::OnRaceEvent() {
  // OnStartEvent sets startMulti when it loads the track, so a machine that has loaded none
  // ignores the go.
  if (!CarDriver::startMulti) return;
  if (CarDriver* driver = CarDriver::instance.get()) driver->Race();
  next = -1;
}

}  // namespace gridline
