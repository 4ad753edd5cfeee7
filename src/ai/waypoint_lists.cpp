#include "ai/waypoint_lists.hpp"

#include "ai/waypoint_path.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {
// The two driving lines every track has; the centre line is always built from these,
// whichever container the car itself follows.
constexpr std::string_view kLine1 = names::kWaypointLine1;
constexpr std::string_view kLine2 = names::kWaypointLine2;

void Face(Object& from, const Object& to) {
  from.transform().LookAt(to.transform().position());
}
}  // namespace

void WaypointLists::FillWaypointList(const Engine& engine, std::string_view folder,
                                     std::string_view preName) {
  waypoints.clear();
  wp1.clear();
  wp2.clear();
  wp0.clear();
  for (int i = 1;; ++i) {
    Object* waypoint = engine.Find(WaypointPath(folder, preName, i));
    if (!waypoint) {
      // Closing the loop needs three waypoints; with two, each would just face the other.
      if (waypoints.size() >= 3) Face(*waypoints.back(), *waypoints.front());
      return;
    }
    waypoints.emplace_back(waypoint);
    if (i >= 3) Face(*waypoints[waypoints.size() - 2], *waypoint);

    const Object* a = engine.Find(WaypointPath(kLine1, preName, i));
    const Object* b = engine.Find(WaypointPath(kLine2, preName, i));
    if (!a || !b) {
      engine.log().Warning("Waypoints NOT EQUAL!!");
      continue;
    }
    const Vec3 pa = a->transform().position();
    const Vec3 pb = b->transform().position();
    wp1.push_back(pa);
    wp2.push_back(pb);
    wp0.push_back((pa + pb) / 2.0f);
  }
}

}  // namespace gridline
