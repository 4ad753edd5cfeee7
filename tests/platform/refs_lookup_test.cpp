// Weak handles and object lookup.
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

class Marker : public Behaviour<Marker> {};

TEST(Handles, TestFalseOnceTargetIsGone) {
  EngineFixture f;
  Object& o = f.engine.CreateObject("car");
  auto& m = o.AddComponent<Marker>();
  ObjectRef objectRef = o;
  ComponentRef<Marker> markerRef = m;
  // A handle to a component converts to a handle to its base type, and both must lead to the same
  // object.
  ComponentRef<Component> baseRef = markerRef;
  ObjectRef copy = objectRef;
  EXPECT_TRUE(objectRef);
  EXPECT_EQ(markerRef.get(), &m);
  EXPECT_EQ(baseRef.get(), static_cast<Component*>(&m));
  // Destroy alone has to turn the handles false, copies included, with no frame run after it. o
  // and m are plain references and are not used again.
  f.engine.Destroy(o);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(copy);
  EXPECT_FALSE(markerRef);
  EXPECT_FALSE(baseRef);
  EXPECT_EQ(objectRef, ObjectRef());
}

TEST(Handles, DefaultAndNullAreFalse) {
  EXPECT_FALSE(ObjectRef());
  EXPECT_FALSE(ObjectRef(nullptr));
  EXPECT_FALSE(ComponentRef<Marker>());
}

TEST(Handles, StaticHoldingObjectOfEndedSceneTestsFalse) {
  EngineFixture f;
  static ObjectRef board;  // statics outlive scenes, as the game's do
  f.engine.RegisterScene("track", [](Scene& s) {
    Object& canvas = s.CreateObject("Canvas");
    board = s.CreateObject("Board", &canvas);
  });
  f.engine.RegisterScene("garage", [](Scene& s) { s.CreateObject("Menu"); });
  ASSERT_TRUE(f.engine.LoadSceneNow("track"));
  EXPECT_TRUE(board);
  ASSERT_TRUE(f.engine.LoadSceneNow("garage"));
  EXPECT_FALSE(board);
  // The static outlives f, so it is emptied before the engine is destroyed at the end of the test.
  board.Reset();
}

// Builds the tree the lookups share: Canvas holds Board, with Best below it, and the inactive
// Wrong, with Arrow below it. Beside Canvas stand two roots named Ranks, the second holding SB_1,
// and Car. The pointers are set in SetUp and name objects of the engine's active scene, so they
// serve only while that scene lives.
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene& s = f.engine.activeScene();
    Object& canvas = s.CreateObject("Canvas");
    board = &s.CreateObject("Board", &canvas);
    best = &s.CreateObject("Best", board);
    wrong = &s.CreateObject("Wrong", &canvas);
    // Arrow, made below, is never switched off itself; it is hidden only through this parent.
    wrong->SetActive(false);
    hiddenChild = &s.CreateObject("Arrow", wrong);
    // Two roots of the same name: the path search must try both.
    s.CreateObject("Ranks");
    Object& ranks = s.CreateObject("Ranks");
    slot = &s.CreateObject("SB_1", &ranks);
    slot->SetTag("Respawn");
    Object& car = s.CreateObject("Car");
    car.SetTag("Respawn");
  }
  EngineFixture f;
  Object* board;
  Object* best;
  Object* wrong;
  Object* hiddenChild;
  Object* slot;
};

TEST_F(LookupTest, AbsolutePathFindsActiveObjects) {
  struct Case {
    const char* path;
    Object* expected;
  };
  const Case cases[] = {
      {"/Canvas/Board", board},
      {"Canvas/Board/Best", best},
      {"/Ranks/SB_1", slot},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.engine.Find(c.path), c.expected) << c.path;
  // Wrong is inactive itself and Arrow through its parent; an empty path and a bare slash name no
  // object and give null too.
  for (const char* missing : {"/Canvas/Wrong", "/Canvas/Wrong/Arrow", "/Canvas/Nope", "", "/"}) {
    EXPECT_EQ(f.engine.Find(missing), nullptr) << missing;
  }
  EXPECT_EQ(best->Path(), "/Canvas/Board/Best");
}

TEST_F(LookupTest, DescendantSearchIncludesInactive) {
  Object* canvas = f.engine.Find("/Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->FindDescendant("Wrong"), wrong);
  EXPECT_EQ(canvas->FindDescendant("Arrow"), hiddenChild);
  EXPECT_EQ(canvas->FindDescendant("Canvas"), canvas) << "the parent itself counts";
  EXPECT_EQ(canvas->FindDescendant("SB_1"), nullptr);
  EXPECT_EQ(canvas->FindChild("Wrong/Arrow"), hiddenChild);
  EXPECT_EQ(f.engine.activeScene().FindByName("Arrow"), nullptr);
  EXPECT_EQ(f.engine.activeScene().FindByName("Arrow", true), hiddenChild);
}

TEST_F(LookupTest, TagLookupSkipsInactive) {
  EXPECT_EQ(f.engine.FindAllWithTag("Respawn").size(), 2u);
  EXPECT_EQ(f.engine.FindWithTag("Respawn"), slot);
  slot->SetActive(false);
  EXPECT_EQ(f.engine.FindAllWithTag("Respawn").size(), 1u);
  EXPECT_EQ(f.engine.FindWithTag("Nobody"), nullptr);
}

TEST(Hierarchy, SetParentKeepsWorldPoseAndActiveState) {
  EngineFixture f;
  Scene& s = f.engine.activeScene();
  Object& a = s.CreateObject("a");
  a.transform().SetLocalPosition({10, 0, 0});
  a.transform().SetLocalRotation(Quat::Euler(0, 90, 0));
  a.SetActive(false);
  Object& b = s.CreateObject("b");
  b.transform().SetLocalPosition({1, 2, 3});
  // b stands at (-9, 2, 3) from a, and a is turned by 90 degrees, so b's local pose must be worked
  // out anew for its world position to stay (1, 2, 3).
  b.SetParent(&a);
  EXPECT_FALSE(b.activeInHierarchy());
  ExpectNear(b.transform().position(), {1, 2, 3});
  // b's own active flag was never touched, so leaving the inactive parent makes it active again.
  b.SetParent(nullptr);
  EXPECT_TRUE(b.activeInHierarchy());
  EXPECT_EQ(f.engine.Find("/b"), &b);
}

}  // namespace
}  // namespace gridline::testing
