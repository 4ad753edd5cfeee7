#pragma once

#include "platform/debug/debug_lines.hpp"
#include "platform/graphics/color.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace gridline {

class AIDriverController;

// Debug overlay: the car's own waypoint chain as lines, one from each waypoint to the next.
// Draws in LateUpdate, after the frame's movement, so the lines match where things ended up;
// OnGUI stays for the screen-space interface. It only reads, so play never changes.
class ShowWayLines : public Behaviour<ShowWayLines> {
 public:
  bool show = false;  // in a running game nothing is drawn unless this is set
  Color color = debug_colors::kMagenta;
  ComponentRef<AIDriverController> aiDriverController;  // found on the same object

  void Awake() override { FindDriver(); }
  // The driver may have been added after this woke.
  void Start() override { FindDriver(); }
  void LateUpdate() override;
  void RemapRefs(const RefRemap& remap) override { remap(aiDriverController); }

 private:
  void FindDriver();
};

}  // namespace gridline
