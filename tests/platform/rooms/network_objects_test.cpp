// Networked objects between two clients, each with its own engine and scene: made on the
// owner at once and on the others through the server, moved by the owner's transform stream,
// gone when the owner leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/rooms/network_view.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/transform.hpp"
#include "room_fixture.hpp"

namespace gridline::testing {
namespace {

// Notes how its object was made.
class MadeProbe : public Behaviour<MadeProbe>, public NetworkInstantiateTarget {
 public:
  unsigned callbacks() const override { return 0; }
  void OnNetworkInstantiate(int sender, bool local) override {
    this->sender = sender;
    this->local = local;
    ++calls;
  }
  int sender = 0, calls = 0;
  bool local = false;
};

class NetworkObjectsTest : public RoomLoopback {
 protected:
  void SetUp() override {
    RoomLoopback::SetUp();
    StartServer();
    for (int k = 0; k < 2; ++k) {
      Engine& e = k == 0 ? owner : viewer;
      RoomPlayerClient& p = AddPlayer(k == 0 ? "Owner" : "Viewer");
      // Templates by name: "Car" is known everywhere, "Secret" nowhere.
      p.service.SetObjectFactory([&e](const std::string& name, Vec3 at, Quat rotation) -> Object* {
        if (name != "Car") return nullptr;
        Object& o = e.CreateObject(name);
        o.transform().SetPositionAndRotation(at, rotation);
        o.AddComponent<MadeProbe>();
        return &o;
      });
      ASSERT_TRUE(PumpUntil([&] { return p.service.InRoom(); }));
    }
    ASSERT_TRUE(AllInOneRoom(2));
  }

  Object* ViewerCopy(std::uint32_t id) { return players[1]->service.FindView(id); }

  Engine owner{log, 1}, viewer{log, 2};
};

TEST_F(NetworkObjectsTest, AnObjectIsMadeOnTheOwnerAtOnceAndOnTheOthersThroughTheServer) {
  Object* car = players[0]->service.Instantiate("Car", {5, 0, 7}, Quat::Identity());
  ASSERT_TRUE(car);
  const NetworkView* view = car->GetComponent<NetworkView>();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isMine);
  EXPECT_EQ(view->viewId, 1001u) << "actor 1's first view id";
  EXPECT_EQ(car->GetComponent<MadeProbe>()->calls, 1);
  EXPECT_TRUE(car->GetComponent<MadeProbe>()->local);

  ASSERT_TRUE(PumpUntil([&] { return ViewerCopy(1001) != nullptr; }));
  Object* copy = ViewerCopy(1001);
  EXPECT_FALSE(copy->GetComponent<NetworkView>()->isMine);
  EXPECT_EQ(copy->GetComponent<NetworkView>()->owner, 1);
  EXPECT_EQ(copy->GetComponent<MadeProbe>()->sender, 1);
  EXPECT_FALSE(copy->GetComponent<MadeProbe>()->local);
  EXPECT_NEAR(copy->transform().position().x, 5, 1e-5f);

  EXPECT_FALSE(players[0]->service.Instantiate("Secret", {}, Quat::Identity()))
      << "no template, no object";
}

// The owner drives in a circle of 20 m at 20 m/s; the copy follows a tenth of a second behind.
TEST_F(NetworkObjectsTest, TheCopyFollowsTheOwnersMovesWithinAFewMetres) {
  Object* car = players[0]->service.Instantiate("Car", {20, 0, 0}, Quat::Identity());
  ASSERT_TRUE(car);
  ASSERT_TRUE(PumpUntil([&] { return ViewerCopy(1001) != nullptr; }));
  const auto start = std::chrono::steady_clock::now();
  const auto at = [](double t) {
    return Vec3{static_cast<float>(20 * std::cos(t)), 0, static_cast<float>(20 * std::sin(t))};
  };
  double worst = 0, sum = 0;
  int samples = 0;
  for (;;) {
    const double t =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (t > 2.0) break;
    car->transform().SetPositionAndRotation(
        at(t), Quat::AngleAxis(static_cast<float>(-t * 57.3), {0, 1, 0}));
    PumpFor(0.005);
    if (t > 0.5) {  // past the first poses
      const Vec3 d = ViewerCopy(1001)->transform().position() - car->transform().position();
      const double error = std::sqrt(Dot(d, d));
      worst = std::max(worst, error);
      sum += error;
      ++samples;
    }
  }
  ASSERT_GT(samples, 50);
  std::printf("remote copy behind its owner: mean %.2f m, worst %.2f m\n", sum / samples, worst);
  // A tenth of a second behind at 20 m/s is 2 m; jitter and the 20 Hz stream add a little.
  EXPECT_LT(worst, 4.0) << "mean " << sum / samples;
  EXPECT_GT(players[1]->service.stats().receivedTransforms, 20);
}

TEST_F(NetworkObjectsTest, TheOwnersObjectsGoWithTheOwnerAndLateJoinersGetTheRest) {
  ASSERT_TRUE(players[1]->service.Instantiate("Car", {1, 0, 0}, Quat::Identity()));  // 2001
  ASSERT_TRUE(players[0]->service.Instantiate("Car", {2, 0, 0}, Quat::Identity()));  // 1001
  ASSERT_TRUE(PumpUntil([&] { return ViewerCopy(1001) != nullptr; }));
  players[0]->service.LeaveRoom();
  ASSERT_TRUE(PumpUntil([&] { return ViewerCopy(1001) == nullptr; })) << "gone with its owner";

  Engine third{log, 3};
  RoomPlayerClient& late = AddPlayer("Late");
  late.service.SetObjectFactory([&third](const std::string& name, Vec3 at, Quat r) -> Object* {
    Object& o = third.CreateObject(name);
    o.transform().SetPositionAndRotation(at, r);
    return &o;
  });
  ASSERT_TRUE(PumpUntil([&] { return late.service.FindView(2001) != nullptr; }))
      << "the object of a player still in the room reaches a later joiner";
  EXPECT_FALSE(late.service.FindView(1001));
}

}  // namespace
}  // namespace gridline::testing
