/*
 * Sets the image and skin names at start, then draws the exit button and scale label; pressing the
 * button loads the garage scene.
 */
#include "garage/reload_script.hpp"

#include "platform/engine/engine.hpp"
#include "race/scene_names.hpp"

namespace gridline {

void ReloadScript::Start() {
  mySkin = "mySkin";
  exit = "Exit";
}

void ReloadScript::OnGUI() {
  Gui& gui = engine().gui();
  gui.SetSkin(mySkin);
  if (gui.Button({40, 20, 100, 100}, "", exit)) engine().LoadScene(names::kGarageScene);
  gui.Label({40, 150, 850, 50}, "SCALE: X:1 Y:1 Z:.1");
}

}  // namespace gridline
