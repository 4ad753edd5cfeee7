// Car templates built from the catalog, and the garage shell that keeps them.

#include <gtest/gtest.h>

#include "content/car_holder_builder.hpp"
#include "content/car_template_builder.hpp"
#include "content/game_scenes.hpp"
#include "content/shipped_content.hpp"
#include "platform/engine/engine.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/vehicle/wheel_collider.hpp"
#include "race/car_holder.hpp"
#include "race/scene_names.hpp"
#include "vehicle/wheel_visuals.hpp"

namespace gridline {
namespace {

using testing::ShippedContent;

struct GarageScene : ::testing::Test {
  void SetUp() override {
    log.StartCapture(false);
    ASSERT_TRUE(ShippedContent());
    RegisterGameScenes(engine, ShippedContent());
    ASSERT_TRUE(engine.LoadSceneNow(names::kGarageScene));
  }
  // The holder keeps its templates across scene loads.
  Object* Templates() const {
    return engine.Find("/CarHolder") ? engine.Find("/CarHolder")->FindChild("CarTemplates")
                                     : nullptr;
  }
  Log log;
  Engine engine{log, 3};
};

// The WheelVisuals on the car's body moves the car's own four drawn wheels on its own wheel
// colliders.
void ExpectOwnWheels(Object& car) {
  ASSERT_NE(car.FindChild("Body"), nullptr);
  EXPECT_EQ(car.GetComponent<WheelVisuals>(), nullptr) << "not on the car: lookups would pass it";
  const WheelVisuals* visuals = car.FindChild("Body")->GetComponent<WheelVisuals>();
  ASSERT_NE(visuals, nullptr);
  ASSERT_EQ(visuals->wheels.size(), 4u);
  const char* const names[] = {"FL", "FR", "RL", "RR"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    const Object* mount = car.FindChild(std::string("Wheel") + names[i]);
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(visuals->wheels[i].collider.get(), mount->GetComponent<WheelCollider>());
    EXPECT_EQ(visuals->wheels[i].mesh.get(), car.FindChild(std::string("Tyre") + names[i]));
    EXPECT_NE(car.FindChild(std::string("Tyre") + names[i] + "/Rim/Hub"), nullptr);
  }
}

TEST_F(GarageScene, KeepsEveryTemplateInCarouselOrderOutOfPlay) {
  const CarCatalog& cars = ShippedContent()->cars;
  Object* templates = Templates();
  ASSERT_NE(templates, nullptr);
  EXPECT_FALSE(templates->activeSelf());
  ASSERT_EQ(templates->childCount(), cars.cars.size());
  ASSERT_TRUE(CarHolder::instance);
  ASSERT_EQ(CarHolder::instance->cars.size(), cars.cars.size());
  for (std::size_t i = 0; i < cars.cars.size(); ++i) {
    Object& car = templates->child(i);
    EXPECT_EQ(CarHolder::instance->cars[i].get(), &car);
    const CarSpec& spec = cars.cars[i];
    SCOPED_TRACE(spec.name);
    EXPECT_EQ(car.name(), spec.name);
    RigidBody* body = car.GetComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), spec.geometry.mass);
    Object* label = car.FindChild("Name/New Text");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->GetComponent<UIText>(), nullptr);
    EXPECT_EQ(label->GetComponent<UIText>()->text(), spec.displayName);
    // The probes' origin, just ahead of the nose at mid body height.
    Object* view = car.FindChild("ViewPoint");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->transform().localPosition().y, spec.geometry.bodyCenter.y);
    EXPECT_GT(view->transform().localPosition().z,
              spec.geometry.bodyCenter.z + spec.geometry.bodySize.z / 2);
    Object* paint = car.FindChild("Body");
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->GetComponent<MeshRenderer>()->color(), spec.color);
    EXPECT_EQ(paint->transform().localScale(), spec.geometry.bodySize);
    for (const char* part : {"Glass", "HeadLamps", "TailLamps", "Trim"})
      EXPECT_NE(paint->FindChild(part), nullptr) << part;
    // The drawn car is not solid: the body box of the physics is the car's only collider.
    for (const char* part : {"Body", "TyreFL", "TyreFR", "TyreRL", "TyreRR"}) {
      car.FindChild(part)->ForEachDescendant([&](Object& o) {
        EXPECT_EQ(o.GetComponent<Collider>(), nullptr) << o.name();
        EXPECT_EQ(o.GetComponent<RigidBody>(), nullptr) << o.name();
      });
    }
    ExpectOwnWheels(car);
  }
  EXPECT_NE(engine.activeScene().Find("/Slider"), nullptr);
  EXPECT_NE(engine.activeScene().Find("/Canvas/Credits"), nullptr);
}

TEST_F(GarageScene, ACopyOfATemplateIsALiveCar) {
  Object* templates = Templates();
  ASSERT_NE(templates, nullptr);
  Object& copy = engine.Instantiate(templates->child(4), Vec3{0, 1, 0}, Quat::Identity());
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.name(), ShippedContent()->cars.cars[4].name + "(Clone)");
  EXPECT_NE(copy.FindChild("Name/New Text"), nullptr);
  ExpectOwnWheels(copy);
}

TEST_F(GarageScene, ALaterHolderRemovesItselfAndTheFirstServesOn) {
  const CarHolder* first = CarHolder::instance.get();
  ASSERT_NE(first, nullptr);
  // Outside a frame the second holder goes as it wakes; nothing may touch it after that.
  BuildCarHolder(engine.activeScene(), ShippedContent()->cars);
  EXPECT_EQ(CarHolder::instance.get(), first);
  EXPECT_EQ(engine.activeScene().FindByName("CarHolder", true), nullptr);
  // A reload of the garage builds another one, inside a frame this time.
  ASSERT_TRUE(engine.LoadScene(names::kGarageScene));
  engine.RunFrames(2);
  EXPECT_EQ(CarHolder::instance.get(), first);
  EXPECT_EQ(first->cars.size(), ShippedContent()->cars.cars.size());
}

}  // namespace
}  // namespace gridline
