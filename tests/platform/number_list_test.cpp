// Lists of numbers typed on a command line: "0-9", "1,3,5-8".
#include "platform/text/number_list.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gridline {
namespace {

using Numbers = std::vector<std::uint64_t>;

// Runs tables of typed lists through ParseNumberList, giving it the smallest and largest number
// allowed and the most numbers a list may hold. The first table checks the numbers that come back,
// the second the words of a refusal, and the third the limit on how many.
TEST(NumberListTest, ReadsNumbersAndRanges) {
  struct Case {
    std::string text;
    Numbers numbers;
  };
  const Case cases[] = {
      {"0-9", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"4", {4}},
      {"1,3,5-8", {1, 3, 5, 6, 7, 8}},
      {"8,1,3", {1, 3, 8}},      // sorted
      {"2,2,1-3", {1, 2, 3}},    // each once
      {" 1 , 3-4 ", {1, 3, 4}},  // spaces around parts
      {"7-7", {7}},              // a range of one
      {"0,9", {0, 9}},           // both ends of the allowed range
  };
  for (const Case& c : cases) {
    const Result<Numbers> r = ParseNumberList(c.text, 0, 9, 100);
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error();
    EXPECT_EQ(*r, c.numbers) << c.text;
  }
}

TEST(NumberListTest, RefusesMistakesNamingThePart) {
  struct Case {
    std::string text;
    std::string error;
  };
  // A leading dash belongs to the number, so "-3" is refused whole, while "1-2-3" splits at its
  // first dash and leaves "2-3". The twenty-digit number does not fit in 64 bits, yet must be
  // reported as out of range.
  const Case cases[] = {
      {"", "empty list"},
      {"  ", "empty list"},
      {"1,,2", "an empty part between commas"},
      {"1,", "an empty part between commas"},
      {"abc", "\"abc\": \"abc\" is not a number"},
      {"1-x", "\"1-x\": \"x\" is not a number"},
      {"1-", "\"1-\": \"\" is not a number"},
      {"-3", "\"-3\": \"-3\" is not a number"},
      {"1.5", "\"1.5\": \"1.5\" is not a number"},
      {"10", "\"10\": must be 0 to 9"},
      {"3-12", "\"3-12\": must be 0 to 9"},
      {"99999999999999999999", "must be 0 to 9"},
      {"5-3", "\"5-3\": the range runs backwards (write \"3-5\")"},
      {"1-2-3", "\"1-2-3\": \"2-3\" is not a number"},
  };
  for (const Case& c : cases) {
    const Result<Numbers> r = ParseNumberList(c.text, 0, 9, 100);
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_NE(r.error().find(c.error), std::string::npos) << c.text << " gave: " << r.error();
  }
}

TEST(NumberListTest, CountsBeforeItExpands) {
  // The largest 64-bit value, so that no number in the table is out of range and only the count
  // can refuse a list.
  const std::uint64_t max = ~std::uint64_t{0};
  struct Case {
    std::string text;
    bool ok;
  };
  // The range from 0 to the largest value has 2^64 numbers, one more than 64 bits can count: last
  // - first + 1 would wrap to 0. The final row has 5000 different numbers but counts as 10001.
  const Case cases[] = {
      {"1-10000", true},
      {"1-10001", false},
      {"0-18446744073709551615", false},  // refused at once, not expanded
      {"1-5000,5001-10000", true},
      {"1-5000,5001-10001", false},
      {"1-5000,1-5000,1", false},  // repeats count against the most
  };
  for (const Case& c : cases) {
    const Result<Numbers> r = ParseNumberList(c.text, 0, max, 10000);
    EXPECT_EQ(r.ok(), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(r.error().find("more than 10000 numbers"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace gridline
