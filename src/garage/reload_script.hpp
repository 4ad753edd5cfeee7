#pragma once

#include <string>

#include "platform/scene/component.hpp"

namespace gridline {

// Developer overlay on a test track: an exit button back to the garage and the scale the
// track's models were made at.
class ReloadScript : public Behaviour<ReloadScript> {
 public:
  std::string exit;    // the button's image, "Exit" once started
  std::string mySkin;  // the interface skin, "mySkin" once started

  void Start() override;
  void OnGUI() override;
};

}  // namespace gridline
