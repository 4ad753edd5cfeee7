#include "ai/waypoint_lists.hpp"

#include <string_view>
#include <vector>

#include "ai/waypoint_path.hpp"
#include "platform/engine/engine.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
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

// What the lookups of "/folder/preName<i>" find, for every i at once: the containers' children
// are read once, in the order a lookup tries them (the active scene's roots, then the kept-alive
// scene's; the first match wins), instead of a search of the scene for every number. Folders or
// names with a slash in them go through the lookup itself.
class WaypointIndex {
 public:
  WaypointIndex(const Engine& engine, std::string_view folder, std::string_view preName)
      : engine_(engine), folder_(folder), preName_(preName) {
    if (folder.find('/') != std::string_view::npos || preName.find('/') != std::string_view::npos) {
      byPath_ = true;
      return;
    }
    std::vector<Object*> containers;
    std::size_t children = 0;
    for (const Scene* scene : {&engine.activeScene(), &engine.keepAliveScene()}) {
      for (std::size_t r = 0; r < scene->rootCount(); ++r) {
        Object& root = scene->root(r);
        if (!root.activeInHierarchy() || root.name() != folder) continue;
        containers.push_back(&root);
        children += root.childCount();
      }
    }
    // Number n is reached only when 1 to n all are there, so no number past the children counts.
    for (Object* container : containers) {
      for (std::size_t c = 0; c < container->childCount(); ++c) {
        Object& child = container->child(c);
        const std::size_t n = NumberIn(child.name());
        if (n == 0 || n > children || !child.activeInHierarchy()) continue;
        if (byNumber_.size() <= n) byNumber_.resize(n + 1, nullptr);
        if (!byNumber_[n]) byNumber_[n] = &child;
      }
    }
  }

  Object* Find(int number) const {
    if (byPath_) return engine_.Find(WaypointPath(folder_, preName_, number));
    const auto n = static_cast<std::size_t>(number);
    return n < byNumber_.size() ? byNumber_[n] : nullptr;
  }

 private:
  // n for a name that is preName followed by n as WaypointPath writes it; 0 for any other name.
  std::size_t NumberIn(std::string_view name) const {
    if (!name.starts_with(preName_)) return 0;
    const std::string_view digits = name.substr(preName_.size());
    if (digits.empty() || digits.size() > 9 || digits.front() == '0') return 0;
    std::size_t n = 0;
    for (char ch : digits) {
      if (ch < '0' || ch > '9') return 0;
      n = n * 10 + static_cast<std::size_t>(ch - '0');
    }
    return n;
  }

  const Engine& engine_;
  std::string_view folder_, preName_;
  bool byPath_ = false;
  std::vector<Object*> byNumber_;  // entry 0 unused
};
}  // namespace

void WaypointLists::FillWaypointList(const Engine& engine, std::string_view folder,
                                     std::string_view preName) {
  waypoints.clear();
  wp1.clear();
  wp2.clear();
  wp0.clear();
  const WaypointIndex chain(engine, folder, preName);
  const WaypointIndex line1(engine, kLine1, preName);
  const WaypointIndex line2(engine, kLine2, preName);
  for (int i = 1;; ++i) {
    Object* waypoint = chain.Find(i);
    if (!waypoint) {
      // Closing the loop needs three waypoints; with two, each would just face the other.
      if (waypoints.size() >= 3) Face(*waypoints.back(), *waypoints.front());
      return;
    }
    waypoints.emplace_back(waypoint);
    if (i >= 3) Face(*waypoints[waypoints.size() - 2], *waypoint);

    const Object* a = line1.Find(i);
    const Object* b = line2.Find(i);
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
