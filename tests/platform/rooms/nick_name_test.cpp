/*
 * Runs raw nick names through CleanNickName and compares each result with the exact text expected.
 * Control, direction and zero-width characters, angle brackets and malformed UTF-8 are dropped,
 * runs of spaces shrink to one, and the length limit counts characters, not bytes.
 */
#include "platform/rooms/nick_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridline {
namespace {

struct Case {
  std::string raw, clean;
};

TEST(CleanNickName, KeepsLettersAndDropsWhatCouldHarmTheirShowing) {
  // The bell string is split in two because a hex escape takes in each hex digit that follows, so
  // \x07 would swallow the d and e of del.
  const std::vector<Case> cases = {
      {"Ana", "Ana"},
      {"Zoë Łukasz Ñandú", "Zoë Łukasz Ñandú"},
      {"  spaced   out  ", "spaced out"},
      {"tab\there\nnewline", "tabherenewline"},
      {"<color=red>Boss</color>", "color=redBoss/color"},
      {"bell\x07"
       "del\x7f",
       "belldel"},
      {"\xc2\x85next line", "next line"},      // U+0085, a C1 control
      {"left\xe2\x80\xaeright", "leftright"},  // U+202E, right-to-left override
      {"zero\xe2\x80\x8bwidth", "zerowidth"},  // U+200B
      {"broken\xff\xfe utf8", "broken utf8"},
      {"over\xc0\xaflong", "overlong"},  // an overlong '/'
      {"surrogate\xed\xa0\x80", "surrogate"},
      {std::string(40, 'x'), std::string(kMaxNickChars, 'x')},
      {"ééééééééééééééééééééééééééééé", "éééééééééééééééééééééééé"},  // 24 characters, 48 bytes
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CleanNickName(c.raw), c.clean) << c.raw;
}

}  // namespace
}  // namespace gridline
