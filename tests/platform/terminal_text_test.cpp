// Outside text on its way to a terminal: escaped controls, columns of any UTF-8 text.
#include <string>

#include <gtest/gtest.h>

#include "platform/text/terminal_text.hpp"

namespace gridline {
namespace {

using namespace std::string_literals;

TEST(EscapeForTerminal, ShowsWhatATerminalWouldActOnAndKeepsTheRest) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"Harbour Oval", "Harbour Oval"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"nul\0here"s, "nul\\0here"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "31m",
       "c1 \\u009b31m"},  // CSI as one C1 character
      {"rtl \xe2\x80\xae"
       "gnp.exe",
       "rtl \\u202egnp.exe"},  // bidi override
      {"bad \xff\xfe end", "bad \\xff\\xfe end"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe6\x97", "cut \\xe6\\x97"},
      {"Zoë 東京 🏎️ e\xcc\x81", "Zoë 東京 🏎️ e\xcc\x81"},  // valid UTF-8 as it is
      {"back\\slash", "back\\slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeForTerminal(c.in), c.out) << c.out;
    EXPECT_EQ(EscapeForTerminal(c.out), c.out) << "escaping twice changes nothing: " << c.out;
  }
}

TEST(DisplayWidth, CountsTerminalColumns) {
  struct Case {
    std::string text;
    int columns;
  };
  const Case cases[] = {
      {"", 0},
      {"Harbour Oval", 12},
      {"Zoë", 3},
      {"Ze\xcc\x81", 2},  // e + combining acute
      {"東京", 4},        // wide
      {"ＡＢ", 4},        // fullwidth
      {"🚗", 2},           // emoji
      {"a\xe2\x80\x8b"
       "b",
       2},                              // zero-width space
      {"\xea\xb0\x80", 2},              // Hangul syllable
      {"\xe1\x84\x80\xe1\x85\xa1", 2},  // Hangul initial + medial jamo: one syllable
      {"\xff", 1},                      // an invalid byte shows as one mark
  };
  for (const Case& c : cases)
    EXPECT_EQ(DisplayWidth(c.text), c.columns) << c.text;
}

TEST(PadToColumns, LinesUpAnyUtf8Name) {
  for (const std::string name : {"Ada", "Zoë", "東京",
                                 "Ze\xcc\x81"
                                 "ro",
                                 "🚗🚗"})
    EXPECT_EQ(DisplayWidth(PadToColumns(name, 8)), 8) << name;
  EXPECT_EQ(PadToColumns("far too long", 4), "far too long");
}

TEST(FitToColumns, GivesEveryCellExactlyItsColumns) {
  struct Case {
    std::string text, fitted;
  };
  const Case cases[] = {
      {"Ada", "Ada   "},
      {"東京東京", "東京 "},     // a wide character never straddles the edge
      {"Formula[2J", "Formu"},  // escaped before it is cut
      {"a\tb", "a\\tb  "},
  };
  for (const Case& c : cases) {
    const int columns = DisplayWidth(c.fitted);
    EXPECT_EQ(FitToColumns(c.text, columns), c.fitted) << c.text;
  }
  EXPECT_EQ(DisplayWidth(FitToColumns("東京東京", 5)), 5);
}

TEST(ShortenForTerminal, CutsLongTextByColumnsAndSaysHowLongItWas) {
  EXPECT_EQ(ShortenForTerminal("short", 40), "short");
  EXPECT_EQ(ShortenForTerminal(std::string(10 << 20, 'k'), 8), "kkkkkkkk\u2026 (10485760 bytes)");
  // Cut between characters and escapes, never inside one.
  EXPECT_EQ(ShortenForTerminal("東京東京", 5), "東京\u2026 (12 bytes)");
  EXPECT_EQ(ShortenForTerminal("ab\x1b[0m", 4), "ab\u2026 (6 bytes)");
  EXPECT_EQ(ShortenForTerminal("ab\x1b[0m", 6), "ab\\x1b\u2026 (6 bytes)");
  EXPECT_EQ(QuoteForTerminal("a\tb", 40), "\"a\\tb\"");
  EXPECT_EQ(QuoteForTerminal("abcdef", 3), "\"abc\"\u2026 (6 bytes)");
}

}  // namespace
}  // namespace gridline
