#include "content/car_template_builder.hpp"

#include <string>

#include "content/car_meshes.hpp"
#include "content/layers.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/vehicle/vehicle_builder.hpp"
#include "platform/vehicle/wheel_collider.hpp"
#include "race/scene_names.hpp"
#include "vehicle/wheel_visuals.hpp"

namespace gridline {

namespace {

constexpr float kProbeClearance = 0.1f;  // m between the body and the probes' origin
constexpr int kWingPrice = 3000;         // credits: the dearer low cars wear a rear wing

constexpr Color kGlass{0.1f, 0.13f, 0.18f, 1};
constexpr Color kHeadLamp{0.95f, 0.93f, 0.8f, 1};
constexpr Color kTailLamp{0.75f, 0.04f, 0.04f, 1};
constexpr Color kTrim{0.12f, 0.12f, 0.13f, 1};
constexpr Color kTyre{0.06f, 0.06f, 0.06f, 1};
constexpr Color kRim{0.72f, 0.73f, 0.76f, 1};
constexpr Color kHub{0.25f, 0.25f, 0.27f, 1};

MeshRenderer& Part(Scene& scene, Object& parent, std::string name,
                   std::shared_ptr<const MeshData> mesh, Color color) {
  Object& o = scene.CreateObject(std::move(name), &parent);
  return o.AddComponent<MeshRenderer>(std::move(mesh), color);
}

// The painted shell in the body box's unit space, so the box's size scales every part.
Object& AddBody(Scene& scene, Object& car, const CarSpec& spec) {
  const VehicleGeometry& g = spec.geometry;
  const bool wing = spec.price >= kWingPrice && StyleOf(g) != CarStyle::Tall;
  const CarBodyMeshes meshes = BuildCarBodyMeshes(g, wing);
  // The unit space stands on its base, so the body's centre drops by half its height.
  Object& body = scene.CreateObject("Body", &car);
  body.transform().SetLocalPosition(g.bodyCenter - Vec3{0, g.bodySize.y * 0.5f, 0});
  body.transform().SetLocalScale(g.bodySize);
  body.AddComponent<MeshRenderer>(meshes.body, spec.color);
  Part(scene, body, "Glass", meshes.glass, kGlass).SetCastsShadows(false);
  Part(scene, body, "HeadLamps", meshes.headLamps, kHeadLamp).SetCastsShadows(false);
  Part(scene, body, "TailLamps", meshes.tailLamps, kTailLamp).SetCastsShadows(false);
  Part(scene, body, "Trim", meshes.trim, kTrim);
  return body;
}

// A drawn wheel beside each wheel collider, "Tyre" and the collider's place ("TyreFL"), which
// the WheelVisuals on "Body" moves each frame. Until then it rests where the car's geometry
// puts it. The component sits on the body rather than the car itself: every lookup of a
// component on a car would pass it, many times a frame.
void AddWheels(Scene& scene, Object& car, Object& body, const VehicleGeometry& g) {
  WheelVisuals& visuals = body.AddComponent<WheelVisuals>();
  const float diameter = 2 * g.wheelRadius;
  for (const char* place : {"FL", "FR", "RL", "RR"}) {
    Object* mount = car.FindChild(std::string("Wheel") + place);
    WheelCollider* collider = mount ? mount->GetComponent<WheelCollider>() : nullptr;
    if (!collider) continue;
    const Vec3 at = mount->transform().localPosition();
    Object& tyre = scene.CreateObject(std::string("Tyre") + place, &car);
    tyre.transform().SetLocalPosition({at.x, g.wheelHeight, at.z});
    tyre.transform().SetLocalScale({TyreWidth(g.wheelRadius), diameter, diameter});
    tyre.AddComponent<MeshRenderer>(TyreMesh(), kTyre);
    // The rim faces out: turned half round on the left.
    Object& rim = scene.CreateObject("Rim", &tyre);
    if (at.x < 0) rim.transform().SetLocalEulerAngles({0, 180, 0});
    rim.AddComponent<MeshRenderer>(RimMesh(), kRim).SetCastsShadows(false);
    Part(scene, rim, "Hub", HubMesh(), kHub).SetCastsShadows(false);
    visuals.wheels.push_back({ComponentRef<WheelCollider>(collider), ObjectRef(&tyre)});
  }
}

}  // namespace

Object& BuildCarTemplate(Scene& scene, const CarSpec& spec, Object* parent) {
  const VehicleGeometry& g = spec.geometry;
  Object& car = BuildVehicle(scene, spec.name, spec.vehicle, g, parent);
  car.SetLayer(kCarLayer);
  Object& body = AddBody(scene, car, spec);
  AddWheels(scene, car, body, g);

  Object& label = scene.CreateObject(names::kCarLabel, &car);
  label.transform().SetLocalPosition({0, g.bodyCenter.y + g.bodySize.y * 0.5f + 1.2f, 0});
  Object& text = scene.CreateObject(names::kCarLabelText, &label);
  UIText& t = text.AddComponent<UIText>(spec.displayName);
  t.SetFontSize(24);
  t.SetAnchor(TextAnchor::MiddleCenter);

  // Just ahead of the nose at the body's mid height: the AI's obstacle probes start here, and
  // the follow camera keeps its fixed offset from it.
  Object& view = scene.CreateObject(names::kViewPoint, &car);
  view.transform().SetLocalPosition(
      {0, g.bodyCenter.y, g.bodyCenter.z + g.bodySize.z * 0.5f + kProbeClearance});
  return car;
}

}  // namespace gridline
