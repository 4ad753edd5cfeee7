#include "content/garage_scene_builder.hpp"

#include "content/car_holder_builder.hpp"
#include "content/mesh_shapes.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/music_script.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

void Caption(Scene& scene, Object& canvas, std::string name, std::string text, UIText::Rect rect,
             int fontSize, TextAnchor anchor = TextAnchor::MiddleCenter) {
  Object& o = scene.CreateObject(std::move(name), &canvas);
  UIText& t = o.AddComponent<UIText>(std::move(text));
  t.SetRect(rect);
  t.SetFontSize(fontSize);
  t.SetAnchor(anchor);
}

}  // namespace

void BuildGarageScene(Scene& scene, const CarCatalog& cars, AudioClipPtr music) {
  Object& garage = scene.CreateObject("Garage");
  Object& floor = scene.CreateObject("Floor", &garage);
  floor.transform().SetLocalPosition({0, -0.2f, 0});
  floor.transform().SetLocalScale({80, 0.2f, 80 + 10.0f * static_cast<float>(cars.cars.size())});
  floor.AddComponent<MeshRenderer>(UnitBoxMesh(), Color{0.3f, 0.3f, 0.33f, 1});
  floor.AddComponent<BoxCollider>(Vec3::One(), Vec3{0, 0.5f, 0});
  Object& turntable = scene.CreateObject("Turntable", &garage);
  turntable.transform().SetLocalPosition({0, -0.05f, 0});
  turntable.transform().SetLocalScale({7, 0.1f, 7});
  turntable.AddComponent<MeshRenderer>(UnitBoxMesh(), Color{0.12f, 0.12f, 0.14f, 1});

  scene.CreateObject("Slider");

  BuildCarHolder(scene, cars);
  if (music)
    scene.CreateObject("Music").AddComponent<MusicScript>(std::vector<AudioClipPtr>{music});

  Object& canvas = scene.CreateObject(names::kCanvas);
  Caption(scene, canvas, "Credits", "CREDITS: 500", {20, 16, 300, 40}, 28, TextAnchor::MiddleLeft);
  Caption(scene, canvas, "Score", "SCORE: 0", {20, 60, 300, 40}, 24, TextAnchor::MiddleLeft);
  Caption(scene, canvas, "CarName", "", {440, 90, 400, 50}, 36);
  Caption(scene, canvas, "Price", "", {390, 520, 500, 40}, 26);
  Caption(scene, canvas, "Status", "", {440, 570, 400, 40}, 26);
  Caption(scene, canvas, "Message", "", {290, 140, 700, 40}, 24);
  Caption(scene, canvas, "PlayerName", "Player", {980, 16, 280, 40}, 24);
  Caption(scene, canvas, "Left", "<", {40, 320, 80, 80}, 60);
  Caption(scene, canvas, "Right", ">", {1160, 320, 80, 80}, 60);
  Caption(scene, canvas, "GetCar", "BUY", {540, 620, 200, 50}, 30);
  Caption(scene, canvas, "Offline", "RACE", {980, 620, 260, 60}, 34);
  Caption(scene, canvas, "Online", "ONLINE", {980, 540, 260, 60}, 30);
}

}  // namespace gridline
