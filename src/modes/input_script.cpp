/*
 * Turns a text script of keyboard and mouse actions into a flat list of steps ordered by frame.
 * Each line is stripped of its comment, split into words and matched by its action word and word
 * count; the first line that does not fit ends the parse with an error naming the file and line. A
 * click becomes two steps, so the list can be longer than the script. LoadInputScript adds reading
 * the file under a size limit.
 */
#include "modes/input_script.hpp"

#include <charconv>
#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/files/read_file.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// Limits on steps, file size (4 << 20 is 4,194,304 bytes) and the text of one type step.
constexpr std::size_t kMostSteps = 100000;
constexpr std::size_t kMostBytes = 4 << 20;
constexpr std::size_t kMostTypedBytes = 256;

constexpr std::pair<std::string_view, Key> kNamedKeys[] = {
    {"left", Key::Left},           {"right", Key::Right},       {"up", Key::Up},
    {"down", Key::Down},           {"space", Key::Space},       {"escape", Key::Escape},
    {"return", Key::Return},       {"lctrl", Key::LeftControl}, {"rctrl", Key::RightControl},
    {"backspace", Key::Backspace},
};

// Single letters are computed as an offset, which needs Key::A to Key::Z to be consecutive: "c"
// gives Key::A + 2. Capitals do not match.
std::optional<Key> KeyNamed(std::string_view name) {
  for (const auto& [n, key] : kNamedKeys) {
    if (n == name) return key;
  }
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
  return std::nullopt;
}

Failure FailAt(const std::string& name, int line, const std::string& what) {
  return Fail(name + ":" + std::to_string(line) + ": " + what);
}

// The whole word must be a number from 0 to 100000, so "12.5" passes and "12px" does not. The
// finite test is needed because from_chars also accepts "inf" and "nan".
std::optional<float> Pixel(const std::string& word) {
  float v = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v) || v < 0 ||
      v > 100000)
    return std::nullopt;
  return v;
}

}  // namespace

Result<std::vector<InputStep>> ParseInputScript(const std::string& text, const std::string& name) {
  std::vector<InputStep> steps;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  long long last = 0;
  while (std::getline(lines, line)) {
    ++number;
    // The cut comes before any parsing, so typed text cannot contain '#'.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    // Six words are enough to tell that a line is too long, as the fixed forms have at most four;
    // typed text is taken from the line itself.
    for (std::string word; words >> word && w.size() < 6;)
      w.push_back(word);
    if (w.empty()) continue;
    InputStep step;
    const auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), step.frame);
    if (ec != std::errc() || end != w[0].data() + w[0].size() || step.frame < 0)
      return FailAt(name, number, QuoteForTerminal(w[0], 40) + " is not a frame number");
    // Equal frames are allowed, so several steps can share one.
    if (step.frame < last) return FailAt(name, number, "frames must not go back");
    last = step.frame;
    const std::string what = w.size() > 1 ? w[1] : "";
    if (what == "key" && w.size() == 4 && (w[2] == "down" || w[2] == "up")) {
      const std::optional<Key> key = KeyNamed(w[3]);
      if (!key) return FailAt(name, number, "unknown key " + QuoteForTerminal(w[3], 40));
      step.kind = w[2] == "down" ? InputStep::Kind::KeyDown : InputStep::Kind::KeyUp;
      step.key = *key;
    } else if ((what == "press" || what == "release" || what == "click") && w.size() == 4) {
      const std::optional<float> x = Pixel(w[2]), y = Pixel(w[3]);
      if (!x || !y) return FailAt(name, number, "expected two pixel coordinates after " + what);
      step.x = *x;
      step.y = *y;
      step.kind = what == "release" ? InputStep::Kind::Release : InputStep::Kind::Press;
      // "10 click 5 5" gives a press on frame 10 and a release on 11. The release also moves last
      // to 11, so a following line for frame 10 is refused.
      if (what == "click") {
        steps.push_back(step);
        // Let go on the next frame, as a hand would.
        step.kind = InputStep::Kind::Release;
        ++step.frame;
        last = step.frame;
      }
    } else if (what == "type" && w.size() > 2) {
      step.kind = InputStep::Kind::Type;
      // The frame word is all digits, so the first "type" is the action. A third word is known to
      // exist, so there is text to find after it. Inner spaces survive: "5 type a  b " types "a
      // b".
      const std::size_t at = line.find("type");
      step.text = line.substr(line.find_first_not_of(' ', at + 4));
      while (!step.text.empty() && (step.text.back() == ' ' || step.text.back() == '\r'))
        step.text.pop_back();
      if (step.text.size() > kMostTypedBytes)
        return FailAt(name, number,
                      "more than " + std::to_string(kMostTypedBytes) + " bytes to type");
    } else if (what == "quit" && w.size() == 2) {
      step.kind = InputStep::Kind::Quit;
    } else {
      return FailAt(name, number,
                    "expected \"key down|up NAME\", \"press|release|click X Y\", \"type TEXT\" or "
                    "\"quit\"");
    }
    steps.push_back(step);
    if (steps.size() > kMostSteps)
      return FailAt(name, number, "more than " + std::to_string(kMostSteps) + " steps");
  }
  return steps;
}

Result<std::vector<InputStep>> LoadInputScript(const std::filesystem::path& path) {
  Result<std::string> text = ReadFile(path, kMostBytes);
  if (!text) return Fail(path.string() + ": " + text.error());
  return ParseInputScript(*text, path.string());
}

}  // namespace gridline
