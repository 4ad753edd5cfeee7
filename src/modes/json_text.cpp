/*
 * Builds the literal byte by byte in one pass.
 */
#include "modes/json_text.hpp"

#include <cstdio>

namespace gridline {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    // Unsigned, so UTF-8 bytes above 0x7f cannot turn negative and be escaped as control
    // characters.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace gridline
