#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/result.hpp"

namespace gridline {

// A list of whole numbers as a person types it on a command line: numbers and inclusive ranges
// separated by commas, "0-9" or "1,3,5-8". Every number must lie within min..max, and the list
// may hold at most `maxCount` numbers, so a typo such as "1-1000000000" is refused before any
// work is done. The numbers come back sorted, each once.
//
// A mistake fails with one line naming the part: `"5-3": the range runs backwards`.
Result<std::vector<std::uint64_t>> ParseNumberList(std::string_view text, std::uint64_t min,
                                                   std::uint64_t max, std::size_t maxCount);

}  // namespace gridline
