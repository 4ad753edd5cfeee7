// The game's side of the room on a loopback server that relays everything: the network engine
// under test is one player, plain room clients are the others, so a test can send what a
// modified game might. The engine itself must drop the master's events from anyone else and
// car events from players who do not own the car.
#include "online/network_engine.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "garage/slide_menu.hpp"
#include "online/race_event_codes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/rooms/room_fixture.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/transform.hpp"
#include "race/car_driver.hpp"
#include "race/race_statics.hpp"
#include "race/scene_names.hpp"

namespace gridline::testing {
namespace {

// A networked object with the floating label a car carries.
Object* MakeLabelledCar(Engine& e, Vec3 at, Quat rotation) {
  Object& car = e.CreateObject("Car");
  car.transform().SetPositionAndRotation(at, rotation);
  Object& label = e.activeScene().CreateObject(names::kCarLabel, &car);
  e.activeScene().CreateObject(names::kCarLabelText, &label).AddComponent<UIText>("@player");
  return &car;
}

class NetworkEngineTest : public RoomLoopback {
 protected:
  void SetUp() override {
    RoomLoopback::SetUp();
    ResetRaceStatics();
    StartServer();  // no rules: the server relays whatever it is sent
    engine.SetRooms(&rooms);
    rooms.SetObjectFactory(
        [this](const std::string&, Vec3 at, Quat r) { return MakeLabelledCar(engine, at, r); });
    engine.RegisterScene(names::TrackSceneName(4), [](Scene&) {});
    Object& holder = engine.CreateObject(names::kNetworkEngine);
    net = &holder.AddComponent<NetworkEngine>();
    engine.KeepAlive(holder);  // as the game keeps it: one connection across scene loads
    net->connection.port = port;
    net->myName = "Tester";
    SlideMenu::inGame = true;
  }
  void TearDown() override { ResetRaceStatics(); }

  // Serves the server, the plain clients and the engine's frames until `done` holds.
  bool Until(const std::function<bool()>& done, double seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      server->Service(1);
      for (auto& p : players)
        p->service.Service();
      engine.Frame(1.0f / 60);
      if (done()) return true;
    }
    return false;
  }
  void For(double seconds) {
    Until([] { return false; }, seconds);
  }
  RoomPlayerClient& JoinPlain(const std::string& nick) {
    RoomPlayerClient& p = AddPlayer(nick);
    EXPECT_TRUE(Until([&] { return p.service.InRoom(); })) << nick;
    return p;
  }
  void JoinNet() {
    net->Connect();
    ASSERT_TRUE(Until([&] { return rooms.InRoom(); }));
  }
  static bool GotFrom(const RoomPlayerClient& p, std::uint8_t code, int sender) {
    for (const ReceivedEvent& e : p.events)
      if (e.code == code && e.sender == sender) return true;
    return false;
  }

  // The room service outlives the engine, whose network engine unregisters as it goes.
  RoomService rooms{log};
  Engine engine{log, 1};
  NetworkEngine* net = nullptr;
};

TEST_F(NetworkEngineTest, AClientFollowsTheMastersEventsAndNoOneElses) {
  RoomPlayerClient& master = JoinPlain("Master");
  JoinNet();
  RoomPlayerClient& other = JoinPlain("Other");
  ASSERT_EQ(rooms.LocalActorNumber(), 2);
  ASSERT_TRUE(Until([&] { return GotFrom(master, kReadyEvent, 2); }))
      << "a client announces itself on joining";

  master.service.RaiseEvent(kReadyEvent, std::vector<int>{1, 7}, ReceiverGroup::All);
  ASSERT_TRUE(Until([] { return NetworkEngine::next == 7; })) << "the master's track is known";
  other.service.RaiseEvent(kReadyEvent, std::vector<int>{3, -1}, ReceiverGroup::All);
  For(0.2);
  EXPECT_EQ(NetworkEngine::next, 7) << "a client's -1 leaves it";

  // The start, the readiness request and the race, from a player who is not the master.
  const EventData start = std::vector<std::vector<int>>{{1, 3, 2, 0, 0, 0, 0, 0}, {4}};
  NetworkEngine::raceStarted = true;
  NetworkEngine::next = 5;
  CarDriver::startMulti = true;
  other.service.RaiseEvent(kStartEvent, start, ReceiverGroup::All);
  other.service.RaiseEvent(kReadyRequestEvent, true, ReceiverGroup::All);
  other.service.RaiseEvent(kRaceEvent, true, ReceiverGroup::All);
  For(0.3);
  EXPECT_FALSE(net->onlineStarted);
  EXPECT_TRUE(NetworkEngine::raceStarted);
  EXPECT_EQ(NetworkEngine::next, 5);
  // The master's race event: with startMulti set it clears the announced track.
  master.service.RaiseEvent(kRaceEvent, true, ReceiverGroup::All);
  ASSERT_TRUE(Until([] { return NetworkEngine::next == -1; }));

  // The master's start: this player stands third in its list, on the master's track.
  CarDriver::startMulti = false;
  master.service.RaiseEvent(kStartEvent, start, ReceiverGroup::All);
  ASSERT_TRUE(Until([&] { return net->onlineStarted; }));
  EXPECT_TRUE(CarDriver::startMulti);
  EXPECT_EQ(CarDriver::rk, 2);
  EXPECT_EQ(CarDriver::nDeviceCars, 0) << "only the master fills the grid";
  ASSERT_TRUE(Until([&] { return engine.activeScene().name() == names::TrackSceneName(4); }));
  EXPECT_EQ(NetworkEngine::next, -1);
}

TEST_F(NetworkEngineTest, CarEventsCountOnlyFromTheCarsOwner) {
  RoomPlayerClient& owner = JoinPlain("Owner");
  Engine ownerEngine{log, 2};
  owner.service.SetObjectFactory(
      [&](const std::string&, Vec3 at, Quat r) { return MakeLabelledCar(ownerEngine, at, r); });
  JoinNet();
  RoomPlayerClient& other = JoinPlain("Other");
  ASSERT_TRUE(owner.service.Instantiate("NetCar", {1, 0, 2}, Quat::Identity()));
  ASSERT_TRUE(Until([&] { return rooms.FindView(1001) != nullptr; }));
  const auto label = [&] {
    return rooms.FindView(1001)
        ->FindChild(names::kCarLabelTextPath)
        ->GetComponent<UIText>()
        ->text();
  };

  other.service.RaiseEvent(kNameEvent, std::vector<std::string>{"1001", "Mallory", "0"},
                           ReceiverGroup::All);
  For(0.3);
  EXPECT_EQ(label(), "@player") << "a name for someone else's car";
  owner.service.RaiseEvent(kNameEvent,
                           std::vector<std::string>{"1001", "<b>Ana\x07</b> \xe2\x80\xae", "0"},
                           ReceiverGroup::All);
  ASSERT_TRUE(Until([&] { return label() != "@player"; }));
  EXPECT_EQ(label(), "@bana/b") << "the name is cleaned before it is shown";
  owner.service.RaiseEvent(kNameEvent, std::vector<std::string>{"10x01", "Eve", "0"},
                           ReceiverGroup::All);
  owner.service.RaiseEvent(kNameEvent, std::vector<std::string>{"1001"}, ReceiverGroup::All);
  For(0.3);
  EXPECT_EQ(label(), "@bana/b") << "no such car, or too short a payload";
}

TEST_F(NetworkEngineTest, TheMasterCollectsReadyPlayersAndStartsAgainWhenOneLeaves) {
  JoinNet();
  ASSERT_TRUE(rooms.IsMasterClient());
  ASSERT_TRUE(Until([&] { return net->playerindex == 1; })) << "the master is ready itself";
  RoomPlayerClient& b = JoinPlain("B");
  b.service.RaiseEvent(kReadyEvent, std::vector<int>{2, -1}, ReceiverGroup::All);
  ASSERT_TRUE(Until([&] { return net->playerindex == 2; }));
  EXPECT_EQ(net->players[0], 1);
  EXPECT_EQ(net->players[1], 2);
  b.service.RaiseEvent(kReadyEvent, std::vector<int>{5, -1}, ReceiverGroup::All);
  For(0.2);
  EXPECT_EQ(net->playerindex, 2) << "a player announces only itself";

  // B leaves before the start: the poll begins again without it.
  const float pollBefore = net->startTime;
  players.clear();
  ASSERT_TRUE(Until([&] { return net->startTime > pollBefore && net->playerindex == 1; }));
  EXPECT_EQ(net->players[1], 0);
  EXPECT_FALSE(net->onlineStarted);

  // With the delays cut short the two players start after a second.
  net->delays = {1, 1, 1};
  RoomPlayerClient& c = JoinPlain("C");
  c.service.RaiseEvent(kReadyEvent, std::vector<int>{3, -1}, ReceiverGroup::All);
  ASSERT_TRUE(Until([&] { return GotFrom(c, kStartEvent, 1); }, 10));
  EXPECT_TRUE(net->onlineStarted);
  for (const ReceivedEvent& e : c.events) {
    if (e.code != kStartEvent) continue;
    const auto& lists = std::get<std::vector<std::vector<int>>>(e.data);
    EXPECT_EQ(lists[0], (std::vector<int>{1, 3, 0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(lists[1].size(), 1u);
  }
}

}  // namespace
}  // namespace gridline::testing
