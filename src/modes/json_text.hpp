#pragma once

#include <string>
#include <string_view>

namespace gridline {

// `text` as a JSON string literal, quotes included: quotes, backslashes and control characters
// escaped, everything else (UTF-8 too) as it is.
std::string JsonString(std::string_view text);

}  // namespace gridline
