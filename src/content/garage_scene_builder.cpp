/*
 * Assembles the garage screen: floor, turntable, camera and car holder, then a canvas of texts,
 * bars and buttons run by a SlideMenu, and a rate prompt run by a RateManager. Caption and Bar
 * create the widgets; BuildGarageScene stores references to them in the two components and
 * attaches click handlers that call back into those components. The order counts: widgets are made
 * first, the fields that refer to them are filled next, and the buttons come last because some are
 * reached through those fields.
 */
#include "content/garage_scene_builder.hpp"

#include "content/car_holder_builder.hpp"
#include "content/mesh_shapes.hpp"
#include "garage/local.hpp"
#include "garage/rate_manager.hpp"
#include "garage/slide_menu.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/gui/ui_button.hpp"
#include "platform/gui/ui_image.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/gui/ui_text_field.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/music_script.hpp"
#include "race/scene_names.hpp"
#include "services/controller.hpp"

namespace gridline {

namespace {

// Makes a child object holding one text and returns the text; callers reach the object through it
// to hide it, refer to it or add a button.
UIText& Caption(Scene& scene, Object& parent, std::string name, std::string text, UIText::Rect rect,
                int fontSize, TextAnchor anchor = TextAnchor::MiddleCenter) {
  Object& o = scene.CreateObject(std::move(name), &parent);
  UIText& t = o.AddComponent<UIText>(std::move(text));
  t.SetRect(rect);
  t.SetFontSize(fontSize);
  t.SetAnchor(anchor);
  return t;
}

// A bar whose x scale shows a level: a child of the canvas the window stretches to its rect.
ObjectRef Bar(Scene& scene, Object& canvas, std::string name, UIText::Rect rect, bool bought) {
  // Under the weight bar and each row's pair, the whole length they can fill.
  if (!name.ends_with("Level")) {
    scene.CreateObject(name + "Track", &canvas).AddComponent<UIImage>("bar_track").rect = rect;
  }
  // The bar is a caption with empty text plus an image on the same object and rect. The name is
  // moved away here, so the track above has to take its copy first.
  UIText& t = Caption(scene, canvas, std::move(name), "", rect, 10);
  UIImage& image = t.object().AddComponent<UIImage>(bought ? "bar_bought" : "bar");
  image.rect = rect;
  return ObjectRef(&t.object());
}

}  // namespace

void BuildGarageScene(Scene& scene, const CarCatalog& cars, const GarageSounds& sounds) {
  Object& garage = scene.CreateObject("Garage");
  Object& floor = scene.CreateObject("Floor", &garage);
  floor.transform().SetLocalPosition({0, -0.2f, 0});
  // The depth grows by 10 for each car in the catalog: ten cars give 180.
  floor.transform().SetLocalScale({80, 0.2f, 80 + 10.0f * static_cast<float>(cars.cars.size())});
  floor.AddComponent<MeshRenderer>(UnitBoxMesh(), Color{0.3f, 0.3f, 0.33f, 1});
  floor.AddComponent<BoxCollider>(Vec3::One(), Vec3{0, 0.5f, 0});
  Object& turntable = scene.CreateObject("Turntable", &garage);
  // Its top just over the floor's, under the display cars' tyres.
  turntable.transform().SetLocalPosition({0, -0.095f, 0});
  turntable.transform().SetLocalScale({7, 0.1f, 7});
  turntable.AddComponent<MeshRenderer>(UnitBoxMesh(), Color{0.12f, 0.12f, 0.14f, 1});

  // Beside the turntable, a little ahead of the car and above it.
  Object& camera = scene.CreateObject("Main Camera");
  camera.AddComponent<Camera>().fieldOfView = 40;
  const Vec3 eye{7.5f, 2.8f, -5.0f};
  // Target minus eye gives the view direction, (-7.5, -2.1, 5): down and across to a point 0.7
  // above the origin.
  camera.transform().SetPositionAndRotation(eye, Quat::LookRotation(Vec3{0, 0.7f, 0} - eye));

  BuildCarHolder(scene, cars);
  // Without a music clip no Music object is made; the coin and click clips are handed to the menu
  // further down as they come.
  if (sounds.music)
    scene.CreateObject("Music").AddComponent<MusicScript>(std::vector<AudioClipPtr>{sounds.music});

  Object& canvas = scene.CreateObject(names::kCanvas);
  UIText& credits = Caption(scene, canvas, "Credits", "CREDITS: 500", {20, 16, 300, 40}, 28,
                            TextAnchor::MiddleLeft);
  UIText& score =
      Caption(scene, canvas, "Score", "SCORE: 0", {20, 60, 300, 40}, 24, TextAnchor::MiddleLeft);
  Caption(scene, canvas, "CarName", "", {440, 90, 400, 50}, 36);
  UIText& price = Caption(scene, canvas, "Price", "", {390, 520, 500, 40}, 26);
  UIText& status = Caption(scene, canvas, "Status", "", {440, 570, 400, 40}, 26);
  UIText& message = Caption(scene, canvas, "Message", "", {290, 140, 700, 40}, 24);
  UIText& available = Caption(scene, canvas, "Available", "", {600, 470, 80, 40}, 26);
  UIText& name = Caption(scene, canvas, "PlayerName", "Player", {980, 16, 280, 40}, 24);
  UIText& left = Caption(scene, canvas, "Left", "<", {200, 400, 80, 80}, 60);
  UIText& right = Caption(scene, canvas, "Right", ">", {880, 400, 80, 80}, 60);
  UIText& buy = Caption(scene, canvas, "GetCar", "BUY", {540, 620, 200, 50}, 30);
  UIText& offline = Caption(scene, canvas, "Offline", "RACE", {980, 610, 260, 60}, 34);
  UIText& online = Caption(scene, canvas, "Online", "ONLINE", {980, 506, 260, 52}, 30);
  UIText& creditsOn = Caption(scene, canvas, "CreditsOn", "+", {330, 16, 40, 40}, 28);
  // Shares its rect with the "+" of CreditsOn, so one of the two has to be inactive; the scene
  // starts with "+" showing.
  UIText& creditsOff = Caption(scene, canvas, "CreditsOff", "x", {330, 16, 40, 40}, 28);
  creditsOff.object().SetActive(false);
  UIText& panel =
      Caption(scene, canvas, "CreditsPanel", "", {390, SlideMenu::kPanelClosed, 500, 200}, 28);

  // The rate prompt: hidden until the garage's start-up finds it due.
  Object& rate = scene.CreateObject("RateManager");
  Object& ratePanel = scene.CreateObject("RatePanel", &rate);
  // The manager sits on the panel's parent, so the panel can be switched off without switching off
  // the manager's own object.
  RateManager& rater = rate.AddComponent<RateManager>();
  rater.ratePanel = ObjectRef(&ratePanel);
  rater.canvas = ObjectRef(&canvas);
  rater.title = ComponentRef<UIText>(
      &Caption(scene, ratePanel, "Title", "Enjoying Gridline?", {340, 180, 600, 50}, 36));
  rater.sentence = ComponentRef<UIText>(&Caption(scene, ratePanel, "Sentence",
                                                 "Would you rate the game? Thank you!",
                                                 {340, 240, 600, 80}, 24));
  rater.btnText = ComponentRef<UIText>(
      &Caption(scene, ratePanel, "Button", RateManager::msgs[0], {490, 440, 300, 50}, 28));
  // Five stars 80 apart, from x 440 to 760. They are added left to right, so a star's place in
  // Stars is the index its click reports below.
  for (int k = 0; k < 5; ++k) {
    Object& star = scene.CreateObject("Star" + std::to_string(k), &ratePanel);
    UIImage& image = star.AddComponent<UIImage>(rater.starSp[0]);
    image.rect = {440.0f + 80.0f * static_cast<float>(k), 340, 64, 64};
    rater.Stars.emplace_back(&star);
  }
  // The launches' gateway, kept for the whole run by the first garage that makes it.
  scene.CreateObject("Controller").AddComponent<Controller>();
  // The texts first: the controller reads them as it starts.
  scene.CreateObject("Local").AddComponent<Local>();
  // The carousel root carries the controller; the row of display copies is built under it.
  Object& slider = scene.CreateObject("Slider");
  // AddComponent constructs the menu before any field below is set, so its constructor can't rely
  // on them.
  SlideMenu& menu = slider.AddComponent<SlideMenu>();
  // Prices keep the catalog's order, so an index into them is also the car's index in the catalog.
  for (const CarSpec& car : cars.cars)
    menu.prices.push_back(car.price);
  menu.credText = ComponentRef<UIText>(&credits);
  menu.scoreText = ComponentRef<UIText>(&score);
  menu.priceText = ComponentRef<UIText>(&price);
  menu.getSelect = ObjectRef(&status.object());
  menu.gowarn = ObjectRef(&message.object());
  menu.carAvailable = ObjectRef(&available.object());
  menu.bleft = ObjectRef(&left.object());
  menu.bright = ObjectRef(&right.object());
  menu.getCar = ObjectRef(&buy.object());
  menu.cOn = ObjectRef(&creditsOn.object());
  menu.cOff = ObjectRef(&creditsOff.object());
  menu.cMenu = ObjectRef(&panel.object());
  // This name doesn't end in "Level", so Bar also lays a "WeightBarTrack" under it.
  menu.cweight = Bar(scene, canvas, "WeightBar", {1020, 200, 200, 16}, false);
  const char* rows[3] = {"Speed", "Accel", "Abs"};
  // Pointers to the menu's own fields: column 0 is the current level, column 1 the bought level.
  // Assigning through them in the loop fills the menu directly.
  ObjectRef* bars[3][2] = {
      {&menu.cspeed, &menu.mspeed}, {&menu.caccel, &menu.maccel}, {&menu.cabs, &menu.mabs}};
  // Rows lie at y 250, 300 and 350. The bought bar is made first and brings the row's track with
  // it; the level bar then takes the same rect without a second track.
  for (int r = 0; r < 3; ++r) {
    const float y = 250 + 50.0f * static_cast<float>(r);
    *bars[r][1] = Bar(scene, canvas, std::string(rows[r]) + "Bought", {1020, y, 200, 16}, true);
    *bars[r][0] = Bar(scene, canvas, std::string(rows[r]) + "Level", {1020, y, 200, 16}, false);
    // Minus goes before Plus in each row, so tuningButtons ends up as Speed -, Speed +, Accel -,
    // Accel +, Abs -, Abs +. The click wiring at the end depends on this order.
    for (const char* sign : {"Minus", "Plus"}) {
      const bool plus = sign[0] == 'P';
      // The bars run from x 1020 to 1220: the minus button ends at 1016 and the plus button starts
      // at 1225, so neither overlaps them.
      UIText& b = Caption(scene, canvas, std::string(rows[r]) + sign, plus ? "+" : "-",
                          {plus ? 1225.0f : 980.0f, y - 12, 36, 36}, 28);
      menu.tuningButtons.emplace_back(&b.object());
    }
  }
  // The captions the garage fills from the localisation table as it starts.
  const auto label = [&](const char* n, UIText::Rect rect) {
    return ComponentRef<UIText>(&Caption(scene, canvas, n, "", rect, 24));
  };
  menu.ton = label("OnlineCaption", {980, 470, 260, 32});
  menu.toff = label("OfflineCaption", {980, 574, 260, 32});
  menu.tweight = label("WeightCaption", {980, 175, 260, 24});
  menu.tspeed = label("SpeedCaption", {980, 225, 260, 24});
  menu.taccel = label("AccelCaption", {980, 275, 260, 24});
  menu.twatch = label("Watch", {20, 620, 200, 50});
  menu.tbest = label("BestDrivers", {20, 560, 200, 50});
  menu.tgnow = label("GetNow", {420, -200, 240, 50});
  menu.tgcred = label("GetCredits", {420, -150, 240, 50});
  // The buy button's own text, not a new label: getCar refers to the same object, so a change to
  // either shows on one widget.
  menu.tgcar = ComponentRef<UIText>(&buy);
  menu.tvail = label("AvailableForPlay", {440, 470, 400, 30});
  menu.tpname = label("PlayerNameCaption", {980, 56, 280, 30});
  menu.thide = label("Hide", {760, -200, 120, 50});
  // The same text gets the typing field below, so the menu refers to the very widget the player
  // edits.
  menu.nameField = ComponentRef<UIText>(&name);
  menu.offText = ComponentRef<UIText>(&offline);
  menu.onText = ComponentRef<UIText>(&online);
  menu.coin = sounds.coin;
  menu.clic = sounds.click;

  // The buttons, for a click or a tap.
  const ComponentRef<SlideMenu> carousel(&menu);
  // Takes a SlideMenu method without arguments, so one helper serves the arrows, purchase, race,
  // credits and tuning buttons alike.
  const auto press = [&](Object& o, void (SlideMenu::*handler)()) {
    o.AddComponent<UIButton>([carousel, handler] {
      if (SlideMenu* m = carousel.get()) (m->*handler)();
    });
  };
  // The player's name is typed in place.
  name.object().AddComponent<UITextField>().maxLength = 20;
  press(left.object(), &SlideMenu::Left);
  press(right.object(), &SlideMenu::Right);
  press(buy.object(), &SlideMenu::GetCar);
  press(offline.object(), &SlideMenu::Offline);
  press(online.object(), &SlideMenu::Online);
  press(creditsOn.object(), &SlideMenu::creditsOn);
  press(creditsOff.object(), &SlideMenu::creditsOff);
  // These two labels have no local variable and are reached through the menu, so their fields must
  // be set before this point.
  press(menu.twatch->object(), &SlideMenu::showVideo);
  press(menu.tbest->object(), &SlideMenu::showLeader);
  // Rows follow the order of `rows` above, columns are minus then plus; a new tuning row needs an
  // entry in both tables.
  void (SlideMenu::*steps[3][2])() = {{&SlideMenu::speedMinus, &SlideMenu::speedPlus},
                                      {&SlideMenu::accelMinus, &SlideMenu::accelPlus},
                                      {&SlideMenu::absMinus, &SlideMenu::absPlus}};
  // Dividing by 2 gives the row and the remainder the sign: button 3 gets steps[1][1], accelPlus.
  // The limit of 6 keeps the index inside the table.
  for (std::size_t b = 0; b < menu.tuningButtons.size() && b < 6; ++b) {
    if (Object* o = menu.tuningButtons[b].get()) press(*o, steps[b / 2][b % 2]);
  }
  // Looked up at each click like the carousel, so a press after the prompt is gone is ignored.
  const ComponentRef<RateManager> prompt(&rater);
  rater.btnText->object().AddComponent<UIButton>([prompt] {
    if (RateManager* r = prompt.get()) r->SendFeedbackRate();
  });
  for (std::size_t k = 0; k < rater.Stars.size(); ++k) {
    if (Object* star = rater.Stars[k].get()) {
      // k is captured by value, so each star keeps its own index, 0 for the leftmost to 4 for the
      // rightmost; a reference would outlive the loop variable.
      star->AddComponent<UIButton>([prompt, k] {
        if (RateManager* r = prompt.get()) r->OnClickRateStars(static_cast<int>(k));
      });
    }
  }
}

}  // namespace gridline
