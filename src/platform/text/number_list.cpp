#include "platform/text/number_list.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

std::string Quoted(std::string_view s) {
  return "\"" + EscapeForTerminal(s) + "\"";
}

// One number of a part, or why not.
Result<std::uint64_t> Number(std::string_view text, std::string_view part, std::uint64_t min,
                             std::uint64_t max) {
  text = Trimmed(text);
  std::uint64_t value = 0;
  // from_chars takes no sign, so "-3" reads as not a number rather than wrapping round.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || end != text.data() + text.size())
    return Fail(Quoted(part) + ": " + Quoted(text) + " is not a number");
  if (ec != std::errc() || value < min || value > max)
    return Fail(Quoted(part) + ": must be " + std::to_string(min) + " to " + std::to_string(max));
  return value;
}

}  // namespace

Result<std::vector<std::uint64_t>> ParseNumberList(std::string_view text, std::uint64_t min,
                                                   std::uint64_t max, std::size_t maxCount) {
  std::vector<std::uint64_t> out;
  if (Trimmed(text).empty()) return Fail("empty list (e.g. \"1-40\" or \"1,3,5-8\")");
  std::size_t count = 0;  // numbers named so far, repeats included
  std::size_t at = 0;
  // Each turn takes one part; a part is never empty, so the loop ends after at most
  // text.size() turns.
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string_view part = Trimmed(text.substr(at, comma - at));
    at = comma + 1;
    if (part.empty()) return Fail(Quoted(text) + ": an empty part between commas");
    // A dash after the first character separates a range's ends.
    const std::size_t dash = part.find('-', 1);
    const Result<std::uint64_t> from = Number(part.substr(0, dash), part, min, max);
    if (!from) return Fail(from.error());
    std::uint64_t to = *from;
    if (dash != std::string_view::npos) {
      const Result<std::uint64_t> end = Number(part.substr(dash + 1), part, min, max);
      if (!end) return Fail(end.error());
      to = *end;
      if (to < *from)
        return Fail(Quoted(part) + ": the range runs backwards (write \"" + std::to_string(to) +
                    "-" + std::to_string(*from) + "\")");
    }
    // Counted before anything is added, so a huge range costs nothing.
    const std::uint64_t size = to - *from;
    if (size >= maxCount || count + size + 1 > maxCount)
      return Fail(Quoted(text) + ": more than " + std::to_string(maxCount) + " numbers");
    count += static_cast<std::size_t>(size) + 1;
    for (std::uint64_t v = *from;; ++v) {
      out.push_back(v);
      if (v == to) break;
    }
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace gridline
