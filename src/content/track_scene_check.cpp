#include "content/track_scene_check.hpp"

#include <charconv>
#include <set>
#include <string_view>

#include "ai/ai_waypoint.hpp"
#include "garage/sb.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace gridline {

namespace {

Object* Root(const Scene& scene, std::string_view name) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    if (scene.root(i).name() == name) return &scene.root(i);
  }
  return nullptr;
}

// Length of the chain "WP_1", "WP_2", ... under `container`, or an error for a gap.
std::string ChainLength(const Object& container, int& length) {
  std::set<int> numbers;
  for (std::size_t i = 0; i < container.childCount(); ++i) {
    std::string_view name = container.child(i).name();
    if (!name.starts_with("WP_")) continue;
    name.remove_prefix(3);
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n > 0) numbers.insert(n);
  }
  length = 0;
  while (numbers.contains(length + 1))
    ++length;
  if (length == 0) return container.name() + " has no WP_1";
  if (!numbers.empty() && *numbers.rbegin() > length) {
    return container.name() + " chain has a gap: WP_" + std::to_string(length + 1) +
           " is missing but WP_" + std::to_string(*numbers.rbegin()) + " exists";
  }
  for (int k = 1; k <= length; ++k) {
    if (!container.FindChild("WP_" + std::to_string(k))->GetComponent<AIWaypoint>()) {
      return container.name() + "/WP_" + std::to_string(k) + " has no AIWaypoint";
    }
  }
  return "";
}

std::string CheckWaypoints(const Scene& scene) {
  int lengths[2] = {0, 0};
  const char* names[2] = {"Waypoints1", "Waypoints2"};
  for (int l = 0; l < 2; ++l) {
    Object* container = Root(scene, names[l]);
    if (!container) return std::string(names[l]) + " is missing";
    if (std::string e = ChainLength(*container, lengths[l]); !e.empty()) return e;
  }
  if (lengths[0] != lengths[1]) {
    return "Waypoints1 has " + std::to_string(lengths[0]) + " waypoints, Waypoints2 has " +
           std::to_string(lengths[1]);
  }
  return "";
}

std::string CheckGrid(const Scene& scene) {
  Object* ranks = Root(scene, "Ranks");
  if (!ranks) return "Ranks is missing";
  for (int k = 1; k <= 8; ++k) {
    const std::string name = "SB_" + std::to_string(k);
    Object* slot = ranks->FindChild(name);
    if (!slot) return "marker " + name + " is missing";
    SB* sb = slot->GetComponent<SB>();
    if (!sb) return name + " has no SB";
    if (sb->iwp != 1 && sb->iwp != 2) {
      return name + " follows line " + std::to_string(sb->iwp) + " (1 or 2)";
    }
  }
  return "";
}

std::string CheckGate(const Scene& scene) {
  Object* gate = Root(scene, "newlap");
  if (!gate) return "newlap is missing";
  BoxCollider* box = gate->GetComponent<BoxCollider>();
  if (!box) return "newlap has no box collider";
  if (!box->isTrigger()) return "newlap is not a trigger";
  if (gate->layer() != kIgnoreRaycastLayer) {
    return "newlap is on layer " + std::to_string(gate->layer()) + ", casts need it on layer 2";
  }
  return "";
}

std::string CheckCanvas(const Scene& scene) {
  Object* canvas = Root(scene, "Canvas");
  if (!canvas) return "Canvas is missing";
  Object* board = canvas->FindChild("Board");
  if (!board) return "Canvas/Board is missing";
  std::vector<std::string> boardTexts = {"Best", "Starter", "Intro"};
  for (int k = 1; k <= 8; ++k) {
    const std::string n = std::to_string(k);
    for (const std::string& name : {"Time" + n, "Time" + n + "a", "Time" + n + "b", "Bonus" + n})
      boardTexts.push_back(name);
  }
  for (const std::string& name : boardTexts) {
    Object* o = board->FindDescendant(name);
    if (!o || !o->GetComponent<UIText>()) return "Canvas/Board has no text " + name;
  }
  for (const char* name : {"Time", "Rank", "Lap", "Pause", "Wrong"}) {
    Object* o = canvas->FindChild(name);
    if (!o || !o->GetComponent<UIText>()) return std::string("Canvas has no text ") + name;
  }
  return "";
}

}  // namespace

std::string CheckTrackScene(const Scene& scene, const std::string& source) {
  struct Part {
    const char* field;
    std::string (*check)(const Scene&);
  };
  for (const Part& part : {Part{"waypoints", CheckWaypoints}, Part{"grid", CheckGrid},
                           Part{"gate", CheckGate}, Part{"canvas", CheckCanvas}}) {
    if (std::string problem = part.check(scene); !problem.empty()) {
      return source + ": " + part.field + ": " + problem;
    }
  }
  return "";
}

}  // namespace gridline
