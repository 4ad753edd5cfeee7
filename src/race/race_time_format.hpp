#pragma once

#include <string>
#include <string_view>

namespace gridline {

// Race time as MM:SS:hh (minutes, seconds, hundredths). Minutes take as many digits as they
// need past 99 (6000 s reads 100:00:00). Negative or NaN times read 00:00:00; times beyond what
// an int of minutes holds are capped there instead of overflowing.
std::string getTime(float seconds);

// Fixed-width board column: `text` cut to `width` characters, then padded with spaces to
// width + 1, so neighbouring columns always stay apart by at least one space. Characters are
// UTF-8 code points, so a cut never splits a letter of a player's name. A negative width is 0.
std::string Limit(std::string_view text, int width);

}  // namespace gridline
