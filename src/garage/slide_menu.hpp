#pragma once

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

// The garage controller. A race reads its autoplay setting and the number of the track it
// launched; the carousel, purchases and the launch itself build on these.
class SlideMenu : public Behaviour<SlideMenu> {
 public:
  static inline ComponentRef<SlideMenu> instance;
  static inline int next = 0;         // number of the track the garage launched last
  static inline bool inGame = false;  // a race scene is running

  bool autoplay = true;  // true: the player's car drives itself
};

}  // namespace gridline
