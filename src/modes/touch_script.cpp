/*
 * Reads a timed touch script and answers which zones are held at a given race time.
 * ParseTouchScript goes line by line and stops at the first bad one; zone lines become steps and
 * press lines become presses. Both lists stay in time order because a time below the one before is
 * refused, and TouchesAt needs that order for its binary search.
 */
#include "modes/touch_script.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/files/read_file.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// Where a zone is touched, as shares of the screen (y from the bottom, as touch screens report).
constexpr Vec2 kLeftSpot{0.25f, 0.5f};
constexpr Vec2 kRightSpot{0.75f, 0.5f};
constexpr Vec2 kBrakeSpot{0.5f, 0.07f};

constexpr std::pair<std::string_view, TouchScript::Button> kButtons[] = {
    {"pause", TouchScript::Button::Pause},
    {"sound", TouchScript::Button::Sound},
    {"music", TouchScript::Button::Music},
    {"shadow", TouchScript::Button::Shadow},
};

// A word from the script in a message: escaped, and cut when the "word" is half the file.
std::string Quote(std::string_view word) {
  return QuoteForTerminal(word, 40);
}

Failure FailAt(const std::string& name, int line, const std::string& what) {
  return Fail(name + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

std::vector<Touch> TouchScript::TouchesAt(float t, float width, float height) const {
  // Called every frame: a search, not a walk, however long the script.
  const auto after = std::upper_bound(steps.begin(), steps.end(), t,
                                      [](float time, const Step& s) { return time < s.from; });
  std::vector<Touch> touches;
  if (after == steps.begin()) return touches;
  // The last step that began at or before t; among steps with the same time, the later line wins.
  // With steps at 14 (left brake) and 20 (none), t = 15 finds the first: on 800 x 600 that is
  // finger 0 at (200, 300) and finger 2 at (400, 42).
  const Step* held = &*std::prev(after);
  // Each zone has its own finger number, so letting go of one does not renumber the others.
  const auto touch = [&](int finger, Vec2 spot) {
    touches.push_back({finger, {spot.x * width, spot.y * height}, TouchPhase::Stationary});
  };
  if (held->left) touch(0, kLeftSpot);
  if (held->right) touch(1, kRightSpot);
  if (held->brake) touch(2, kBrakeSpot);
  return touches;
}

Result<TouchScript> ParseTouchScript(const std::string& text, const std::string& name) {
  TouchScript script;
  float last = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string time;
    // Blank and comment-only lines are still counted in number, so messages name the line as it
    // stands in the file.
    if (!(words >> time)) continue;
    float at = 0;
    std::size_t used = 0;
    try {
      at = std::stof(time, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // stof stops at the first character it cannot use: "12s" gives used 2 of 3 and is refused. It
    // also accepts "inf" and "nan", which isfinite turns away.
    if (used != time.size() || !std::isfinite(at) || at < 0)
      return FailAt(name, number, Quote(time) + " is not a time in seconds (0 or more)");
    if (at < last)
      return FailAt(name, number,
                    "times must not go back (" + ShortenForTerminal(time, 40) + " after " +
                        std::to_string(last) + ")");
    last = at;
    std::vector<std::string> rest;
    for (std::string word; words >> word;)
      rest.push_back(word);
    if (!rest.empty() && rest[0] == "press") {
      const auto button =
          std::find_if(std::begin(kButtons), std::end(kButtons),
                       [&](const auto& b) { return rest.size() == 2 && rest[1] == b.first; });
      // A missing or extra word after "press" ends up here too, since the match asks for exactly
      // two words.
      if (button == std::end(kButtons))
        return FailAt(name, number, "press what? (pause, sound, music or shadow)");
      script.presses.push_back({at, button->second});
      continue;
    }
    if (rest.empty())
      return FailAt(name, number, "no zone after the time (left, right, brake or none)");
    TouchScript::Step step;
    step.from = at;
    // "none" sets nothing, so "none left" means the same as "left".
    for (const std::string& zone : rest) {
      if (zone == "left") {
        step.left = true;
      } else if (zone == "right") {
        step.right = true;
      } else if (zone == "brake") {
        step.brake = true;
      } else if (zone != "none") {
        return FailAt(name, number,
                      "unknown zone " + Quote(zone) + " (left, right, brake or none)");
      }
    }
    script.steps.push_back(step);
  }
  return script;
}

Result<TouchScript> LoadTouchScript(const std::filesystem::path& path) {
  Result<std::string> text = ReadFile(path);
  if (!text) return Fail(path.string() + ": " + text.error());
  return ParseTouchScript(*text, path.string());
}

}  // namespace gridline
