#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gridline {

inline constexpr std::size_t kMaxNickChars = 24;

// A player's name as others may be shown it: valid UTF-8 only, no control or direction-changing
// characters, no interface markup ('<', '>'), spaces trimmed and runs of them folded, at most
// kMaxNickChars characters. Names come from other players' machines and are never trusted.
std::string CleanNickName(std::string_view raw);

}  // namespace gridline
