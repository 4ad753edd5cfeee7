#include "platform/rooms/nick_name.hpp"

#include <cstdint>

namespace gridline {

namespace {

// The code point starting at `at`, and its length in bytes; length 0 for a malformed or
// overlong sequence, a surrogate or a value past U+10FFFF.
std::pair<std::uint32_t, std::size_t> NextCodePoint(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[at + k]); };
  const std::uint8_t lead = byte(0);
  std::size_t n;
  std::uint32_t cp;
  if (lead < 0x80) return {lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    n = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    n = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    n = 4;
    cp = lead & 0x07;
  } else {
    return {0, 0};
  }
  if (at + n > s.size()) return {0, 0};
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (byte(k) & 0x3F);
  }
  static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, n};
}

bool Dropped(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||  // control characters
         cp == '<' || cp == '>' ||                   // markup of rich texts
         (cp >= 0x200B && cp <= 0x200F) ||           // zero-width and direction marks
         (cp >= 0x202A && cp <= 0x202E) ||           // direction embeddings and overrides
         (cp >= 0x2066 && cp <= 0x2069) ||           // direction isolates
         cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

bool Space(std::uint32_t cp) {
  return cp == ' ' || cp == 0xA0 || cp == 0x3000;
}

}  // namespace

std::string CleanNickName(std::string_view raw) {
  std::string out;
  std::size_t chars = 0;
  bool pendingSpace = false;
  for (std::size_t at = 0; at < raw.size() && chars < kMaxNickChars;) {
    const auto [cp, n] = NextCodePoint(raw, at);
    if (n == 0) {  // a broken byte is skipped alone, so what follows it still reads
      ++at;
      continue;
    }
    const std::string_view piece = raw.substr(at, n);
    at += n;
    if (Dropped(cp)) continue;
    if (Space(cp)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (pendingSpace && chars + 1 < kMaxNickChars) {
      out += ' ';
      ++chars;
    }
    pendingSpace = false;
    out += piece;
    ++chars;
  }
  return out;
}

}  // namespace gridline
