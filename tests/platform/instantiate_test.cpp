// Instantiate: deep copies, names and handle remapping.
#include <gtest/gtest.h>

#include "platform/scene/scene.hpp"
#include "scene_fixture.hpp"

namespace gridline::testing {
namespace {

// Checks that Instantiate copies a whole object tree and turns the handles inside it to the copy's
// own objects. BuildCar makes the template: a Wiring on the root holds handles to the root, to a
// wheel two levels down and to a track outside the tree, and a Marker gives the wheel a value to
// copy. During the copy RemapRefs passes each handle through the remap, and Awake then notes
// whether the wheel already belongs to the new tree.
class Marker : public Behaviour<Marker> {
 public:
  int value = 0;
};

// Holds handles into its own tree and out of it, as a car holds its wheels and a track.
class Wiring : public Behaviour<Wiring> {
 public:
  ObjectRef wheel;
  ComponentRef<Marker> wheelMarker;
  ObjectRef outside;
  std::vector<ObjectRef> all;
  bool wheelSeenInAwake = false;

  // The template's own Awake runs when the component is added, before BuildCar sets wheel, and
  // leaves the flag false. So a true in the copy can only come from the copy's Awake.
  void Awake() override { wheelSeenInAwake = wheel && wheel->IsDescendantOf(object()); }
  // Every handle field has to be named here; one left out would go on pointing into the template.
  void RemapRefs(const RefRemap& remap) override {
    remap(wheel);
    remap(wheelMarker);
    remap(outside);
    remap(all);
  }
};

struct CarTemplate {
  Object* car;
  Object* wheel;
  Object* track;
};

CarTemplate BuildCar(Engine& engine) {
  Scene& s = engine.activeScene();
  Object& track = s.CreateObject("Track");
  Object& car = s.CreateObject("Car");
  car.SetTag("Player");
  car.SetLayer(8);
  car.transform().SetLocalPosition({1, 2, 3});
  Object& body = s.CreateObject("Body", &car);
  Object& wheel = s.CreateObject("Wheel", &body);
  wheel.AddComponent<Marker>().value = 7;
  auto& w = car.AddComponent<Wiring>();
  w.wheel = wheel;
  w.wheelMarker = *wheel.GetComponent<Marker>();
  w.outside = track;
  w.all = {ObjectRef(car), ObjectRef(wheel), ObjectRef(track)};
  return {&car, &wheel, &track};
}

TEST(Instantiate, CopiesTreeAndNamesRootClone) {
  EngineFixture f;
  CarTemplate t = BuildCar(f.engine);
  Object& copy = f.engine.Instantiate(*t.car);
  EXPECT_EQ(copy.name(), "Car(Clone)");
  EXPECT_EQ(copy.tag(), "Player");
  EXPECT_EQ(copy.layer(), 8);
  EXPECT_EQ(copy.transform().position(), Vec3(1, 2, 3));
  ASSERT_NE(copy.FindChild("Body/Wheel"), nullptr) << "children keep their names";
  EXPECT_NE(copy.FindChild("Body/Wheel"), t.wheel);
  EXPECT_EQ(copy.FindChild("Body/Wheel")->GetComponent<Marker>()->value, 7);
}

TEST(Instantiate, RemapsHandlesInsideTheCopyOnly) {
  EngineFixture f;
  CarTemplate t = BuildCar(f.engine);
  Object& copy = f.engine.Instantiate(*t.car);
  Object* copyWheel = copy.FindChild("Body/Wheel");
  const Wiring& w = *copy.GetComponent<Wiring>();
  EXPECT_EQ(w.wheel.get(), copyWheel);
  EXPECT_EQ(w.wheelMarker.get(), copyWheel->GetComponent<Marker>());
  EXPECT_EQ(w.outside.get(), t.track) << "a handle out of the copied tree is kept";
  ASSERT_EQ(w.all.size(), 3u);
  EXPECT_EQ(w.all[0].get(), &copy);
  EXPECT_EQ(w.all[1].get(), copyWheel);
  EXPECT_EQ(w.all[2].get(), t.track);
  EXPECT_TRUE(w.wheelSeenInAwake) << "Awake runs after the handles were remapped";
  // The original is untouched.
  EXPECT_EQ(t.car->GetComponent<Wiring>()->wheel.get(), t.wheel);
}

TEST(Instantiate, CopyOfInactiveTemplateStaysAsleep) {
  EngineFixture f;
  Object& hidden = f.engine.CreateObject("Template");
  // Made inactive before the Recorder is added, so the template never wakes and the journal stays
  // empty.
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>(&f.journal, "t");
  Object& copy = f.engine.Instantiate(hidden);
  f.Frame();
  EXPECT_TRUE(f.journal.empty());
  // The copy took over the id "t"; a new one tells its journal lines from the template's.
  copy.GetComponent<Recorder>()->SetId("copy");
  copy.SetActive(true);
  f.Frame();
  EXPECT_EQ(f.Take(), (std::vector<std::string>{"copy.Awake", "copy.OnEnable", "copy.Start"}));
}

TEST(Instantiate, UnderParentAndAtPose) {
  EngineFixture f;
  Object& parent = f.engine.CreateObject("Ranks");
  parent.transform().SetLocalPosition({10, 0, 0});
  Object& proto = f.engine.CreateObject("Car");
  proto.transform().SetLocalPosition({1, 0, 0});
  Object& child = f.engine.Instantiate(proto, &parent);
  EXPECT_EQ(child.parent(), &parent);
  // The parent's 10 plus the local 1 gives 11.
  EXPECT_EQ(child.transform().position(), Vec3(11, 0, 0)) << "local values kept under a parent";
  Object& placed = f.engine.Instantiate(proto, Vec3{0, 5, 0}, Quat::Euler(0, 90, 0));
  // A given pose replaces the template's own position (1, 0, 0).
  EXPECT_EQ(placed.transform().position(), Vec3(0, 5, 0));
  EXPECT_NEAR(placed.transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(f.engine.Instantiate(placed).name(), "Car(Clone)(Clone)");
}

}  // namespace
}  // namespace gridline::testing
