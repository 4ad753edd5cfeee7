#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.hpp"

namespace gridline {

// The on-screen driving controls: two steering arrows at the sides and a pedal in each bottom
// corner, the pedals lit while a finger (or the mouse) is down anywhere.
class CarControl : public Behaviour<CarControl> {
 public:
  static inline float size = 1;  // scale step of the overlay, 1..5, from the screen width
  static inline int brake = 0;   // 1 while any finger is down this frame

  std::string leftarrow = "arrow_left";
  std::string rightarrow = "arrow_right";
  std::string brakereverse = "pedal";
  std::string brakereversehoover = "pedal D";
  std::vector<std::string> images;  // what the overlay uses, listed at creation
  float drh = 0.7f;                 // height of the arrows' centre line, share of the screen
  int bdy = 0;                      // px the pedals sit above the bottom edge
  int dbr = 170;                    // pedals' inset from the sides, in steps of size × 0.6
  int dfl = 0;                      // arrows' drop, same steps
  std::string guiSkin = "mySkin";

  // The overlay's scale step for a screen `width` px wide.
  static int ScaleForWidth(int width);
  // 1024-wide screens get the pedals closer in and, unless raised, the arrows lower.
  static int PedalInset(int width) { return width == 1024 ? 150 : 170; }
  static int ArrowDrop(int width, int bdy) { return width % 1024 == 0 && bdy < 50 ? 25 : 0; }

  void Awake() override;
  void Update() override;
  void OnGUI() override;

 private:
  // The size step and insets for a screen `width` px wide.
  void FitTo(int width);
  int fittedWidth_ = 0;
};

}  // namespace gridline
