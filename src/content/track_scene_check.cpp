/*
 * Checks that a built scene holds the objects and components the race looks up by name.
 * CheckTrackScene runs the waypoint, grid, gate and canvas checks in turn and returns the first
 * problem found. Throughout, an empty string means the check passed, and other text describes the
 * problem. The checks only read the scene.
 */
#include "content/track_scene_check.hpp"

#include <charconv>
#include <set>
#include <string_view>

#include "ai/ai_waypoint.hpp"
#include "content/track_spec.hpp"
#include "garage/sb.hpp"
#include "platform/gui/ui_text.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "race/scene_names.hpp"

namespace gridline {

namespace {

// Looks at top-level objects alone, so a match nested under another object does not count. The
// first match wins, and null means there is none.
Object* Root(const Scene& scene, std::string_view name) {
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    if (scene.root(i).name() == name) return &scene.root(i);
  }
  return nullptr;
}

// Length of the chain "WP_1", "WP_2", ... under `container`, or an error for a gap.
std::string ChainLength(const Object& container, int& length) {
  const std::string_view prefix = names::kWaypointPrefix;
  std::set<int> numbers;
  for (std::size_t i = 0; i < container.childCount(); ++i) {
    std::string_view name = container.child(i).name();
    if (!name.starts_with(prefix)) continue;
    name.remove_prefix(prefix.size());
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole rest of the name must be a positive number: "WP_3" counts, while "WP_3b" stops
    // short of the end and "WP_0" fails n > 0. Other children are ignored, not reported.
    if (ec == std::errc() && end == name.data() + name.size() && n > 0) numbers.insert(n);
  }
  length = 0;
  // Counts up from 1 until a number is absent, so child order does not matter: 1, 2 and 4 give a
  // length of 2.
  while (numbers.contains(length + 1))
    ++length;
  if (length == 0) return container.name() + " has no " + names::WaypointName(1);
  // The set is sorted, so rbegin is the highest number. With 1, 2 and 4, 4 exceeds the length 2,
  // and the message names 3 as missing and 4 as present.
  if (!numbers.empty() && *numbers.rbegin() > length) {
    return container.name() + " chain has a gap: " + names::WaypointName(length + 1) +
           " is missing but " + names::WaypointName(*numbers.rbegin()) + " exists";
  }
  for (int k = 1; k <= length; ++k) {
    if (!container.FindChild(names::WaypointName(k))->GetComponent<AIWaypoint>()) {
      return container.name() + "/" + names::WaypointName(k) + " has no AIWaypoint";
    }
  }
  return "";
}

std::string CheckWaypoints(const Scene& scene) {
  int lengths[2] = {0, 0};
  const char* lines[2] = {names::kWaypointLine1, names::kWaypointLine2};
  for (int l = 0; l < 2; ++l) {
    Object* container = Root(scene, lines[l]);
    if (!container) return std::string(lines[l]) + " is missing";
    if (std::string e = ChainLength(*container, lengths[l]); !e.empty()) return e;
  }
  // The two lines are paired index by index, so a waypoint without a partner on the other line is
  // an error even when both chains are unbroken.
  if (lengths[0] != lengths[1]) {
    return std::string(lines[0]) + " has " + std::to_string(lengths[0]) + " waypoints, " +
           lines[1] + " has " + std::to_string(lengths[1]);
  }
  return "";
}

std::string CheckGrid(const Scene& scene) {
  Object* ranks = Root(scene, names::kGridMarkers);
  if (!ranks) return std::string(names::kGridMarkers) + " is missing";
  // Eight markers at least, as a room races eight cars; a bigger offline grid carries on.
  for (int k = 1; k <= kMaxGridSlots; ++k) {
    const std::string name = names::GridMarkerName(k);
    Object* slot = ranks->FindChild(name);
    // Up to kMinGridSlots a missing marker is an error; beyond that the first missing one simply
    // marks the end of the grid. This test must precede the next, which would otherwise reject
    // every grid smaller than kMaxGridSlots.
    if (!slot && k > kMinGridSlots) break;
    if (!slot) return "marker " + name + " is missing";
    SB* sb = slot->GetComponent<SB>();
    if (!sb) return name + " has no SB";
    // A marker's iwp picks one of the two waypoint lines and counts from 1, so 0 is refused too.
    if (sb->iwp != 1 && sb->iwp != 2) {
      return name + " follows line " + std::to_string(sb->iwp) + " (1 or 2)";
    }
  }
  return "";
}

std::string CheckGate(const Scene& scene) {
  const std::string name = names::kLapGate;
  Object* gate = Root(scene, name);
  if (!gate) return name + " is missing";
  BoxCollider* box = gate->GetComponent<BoxCollider>();
  if (!box) return name + " has no box collider";
  if (!box->isTrigger()) return name + " is not a trigger";
  // The box spans the road, so on another layer casts would hit it.
  if (gate->layer() != kIgnoreRaycastLayer) {
    return name + " is on layer " + std::to_string(gate->layer()) + ", casts need it on layer 2";
  }
  return "";
}

std::string CheckCanvas(const Scene& scene) {
  Object* canvas = Root(scene, names::kCanvas);
  if (!canvas) return std::string(names::kCanvas) + " is missing";
  const std::string boardPath = std::string(names::kCanvas) + "/" + names::kBoard;
  Object* board = canvas->FindChild(names::kBoard);
  if (!board) return boardPath + " is missing";
  std::vector<std::string> boardTexts = {names::kBoardMessage, names::kBoardCountdown,
                                         names::kBoardIntro};
  // Four texts for each of eight places, which with the three above makes 35 names to find on the
  // board.
  for (int k = 1; k <= 8; ++k) {
    for (const std::string& name : {names::BoardPlaceText(k), names::BoardCarText(k),
                                    names::BoardTimeText(k), names::BoardBonusText(k)})
      boardTexts.push_back(name);
  }
  for (const std::string& name : boardTexts) {
    Object* o = board->FindDescendant(name);
    if (!o || !o->GetComponent<UIText>()) return boardPath + " has no text " + name;
  }
  for (const char* name : {names::kRaceClock, names::kRankCaption, names::kLapCaption,
                           names::kPauseButton, names::kWrongWay}) {
    Object* o = canvas->FindChild(name);
    // An object of the right name is not enough; it must also carry a UIText.
    if (!o || !o->GetComponent<UIText>()) {
      return std::string(names::kCanvas) + " has no text " + name;
    }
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
    // Stops at the first failing part and prefixes its message with the source and the field, as
    // in "source: gate: problem", to show where to look.
    if (std::string problem = part.check(scene); !problem.empty()) {
      return source + ": " + part.field + ": " + problem;
    }
  }
  return "";
}

}  // namespace gridline
