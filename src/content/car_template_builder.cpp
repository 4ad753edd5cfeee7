#include "content/car_template_builder.hpp"

#include "content/mesh_shapes.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/vehicle/vehicle_builder.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {
constexpr float kProbeClearance = 0.1f;  // m between the body and the probes' origin
}  // namespace

Object& BuildCarTemplate(Scene& scene, const CarSpec& spec, Object* parent) {
  const VehicleGeometry& g = spec.geometry;
  Object& car = BuildVehicle(scene, spec.name, spec.vehicle, g, parent);

  // The unit box stands on its base, so the body's centre drops by half its height.
  Object& body = scene.CreateObject("Body", &car);
  body.transform().SetLocalPosition(g.bodyCenter - Vec3{0, g.bodySize.y * 0.5f, 0});
  body.transform().SetLocalScale(g.bodySize);
  body.AddComponent<MeshRenderer>(UnitBoxMesh(), spec.color);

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
