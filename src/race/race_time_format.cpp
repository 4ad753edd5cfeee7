/*
 * Formats text for the race displays. getTime splits seconds into three fields padded by
 * TwoDigits, and Limit fits text into a column, counting characters with StartsCharacter.
 */
#include "race/race_time_format.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace gridline {
namespace {

std::string TwoDigits(long long value) {
  std::string digits = std::to_string(value);
  return value <= 9 ? "0" + digits : digits;
}

// Lead bytes of a UTF-8 sequence; continuation bytes are 10xxxxxx.
bool StartsCharacter(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

std::string getTime(float seconds) {
  // Double keeps the hundredths exact for every float a race clock can hold.
  constexpr double kMaxSeconds = 60.0 * 2147483647.0;
  double t = static_cast<double>(seconds);
  // The negated test also catches NaN, for which every ordered comparison is false.
  if (!(t > 0)) t = 0;
  t = std::min(t, kMaxSeconds);
  const double whole = std::floor(t);
  const long long total = static_cast<long long>(whole);
  const long long minutes = total / 60;
  const long long secs = total - 60 * minutes;
  // For 75.5 s, whole is 75, which gives 1 minute and 15 seconds, and the rest gives 50: 01:15:50.
  const long long hundredths =
      std::min(static_cast<long long>(std::floor((t - whole) * 100)), 99LL);
  return TwoDigits(minutes) + ":" + TwoDigits(secs) + ":" + TwoDigits(hundredths);
}

std::string Limit(std::string_view text, int width) {
  const std::size_t n = static_cast<std::size_t>(std::max(width, 0));
  std::string out;
  std::size_t characters = 0;
  for (char byte : text) {
    if (StartsCharacter(byte)) {
      // Stopping only at the next lead byte keeps all continuation bytes of the last character
      // that fits.
      if (characters == n) break;
      ++characters;
    }
    out += byte;
  }
  // At width 6, a text of 4 characters gets 3 spaces and one cut to 6 gets 1, so both end up 7
  // wide.
  out.append(n + 1 - characters, ' ');
  return out;
}

}  // namespace gridline
