#include "platform/text/terminal_text.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace gridline {

namespace {

struct CodePointRange {
  char32_t first, last;
};

#include "platform/text/display_width_table.inc"

bool InRanges(char32_t c, const CodePointRange* begin, const CodePointRange* end) {
  const CodePointRange* it = std::upper_bound(
      begin, end, c, [](char32_t v, const CodePointRange& r) { return v < r.first; });
  return it != begin && c <= std::prev(it)->last;
}

// One code point decoded from the front of `text`; `length` 0 marks a byte that starts no
// valid sequence (overlong forms, surrogates and values past U+10FFFF included).
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded DecodeFront(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length = 0;
  char32_t code = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    length = 2, code = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3, code = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {code, length};
}

// Characters that reorder the text around them or end the line.
bool IsLayoutControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 ||
         c == 0x2029 || c == 0x200E || c == 0x200F || c == 0x061C;
}

// Columns of a character that is shown as it is (no control).
int CharWidth(char32_t c) {
  if (InRanges(c, std::begin(kZeroWidth), std::end(kZeroWidth))) return 0;
  return InRanges(c, std::begin(kWide), std::end(kWide)) ? 2 : 1;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string Hex(const char* format, unsigned value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// How a control or a byte outside UTF-8 is shown; "" for a character shown as it is.
std::string EscapeOf(const Decoded& d, unsigned char firstByte) {
  if (d.length == 0) return Hex("\\x%02x", firstByte);
  switch (d.code) {
    case 0:
      return "\\0";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
  }
  if (d.code < 0x80 && IsControl(d.code)) return Hex("\\x%02x", static_cast<unsigned>(d.code));
  if (IsControl(d.code) || IsLayoutControl(d.code)) {
    return Hex("\\u%04x", static_cast<unsigned>(d.code));
  }
  return "";
}

// Walks `text` one shown piece at a time, a character as it is or an escape, with its columns.
// `visit(piece, columns)` returns false to stop.
template <class Visit>
void ForEachPiece(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const Decoded d = DecodeFront(text);
    const std::string escape = EscapeOf(d, static_cast<unsigned char>(text[0]));
    const bool go = escape.empty()
                        ? visit(text.substr(0, d.length), CharWidth(d.code))
                        : visit(std::string_view(escape), static_cast<int>(escape.size()));
    if (!go) return;
    text.remove_prefix(std::max<std::size_t>(d.length, 1));
  }
}

struct Shortened {
  std::string shown;  // escaped, at most the columns asked for
  std::string mark;   // "… (N bytes)" when cut, else ""
};

Shortened Shorten(std::string_view text, int columns) {
  Shortened out;
  int used = 0;
  bool cut = false;
  ForEachPiece(text, [&](std::string_view piece, int width) {
    if (used + width > columns) {
      cut = true;
      return false;
    }
    out.shown += piece;
    used += width;
    return true;
  });
  if (cut) out.mark = "\u2026 (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace

std::string EscapeForTerminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachPiece(text, [&](std::string_view piece, int) {
    out += piece;
    return true;
  });
  return out;
}

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  while (!utf8.empty()) {
    const Decoded d = DecodeFront(utf8);
    if (d.length == 0) {
      ++width;
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(d.length);
    if (!IsControl(d.code)) width += CharWidth(d.code);
  }
  return width;
}

std::string PadToColumns(std::string_view utf8, int columns) {
  std::string out(utf8);
  out.append(static_cast<std::size_t>(std::max(0, columns - DisplayWidth(utf8))), ' ');
  return out;
}

std::string FitToColumns(std::string_view text, int columns) {
  return PadToColumns(Shorten(text, columns).shown, columns);
}

std::string ShortenForTerminal(std::string_view text, int columns) {
  Shortened s = Shorten(text, columns);
  return s.shown + s.mark;
}

std::string QuoteForTerminal(std::string_view text, int columns) {
  Shortened s = Shorten(text, columns);
  return "\"" + s.shown + "\"" + s.mark;
}

}  // namespace gridline
