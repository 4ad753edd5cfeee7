// Result<T>: a value, or the one line saying why there is none.
#include "platform/base/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gridline {
namespace {

Result<int> Half(int n) {
  // Compared with 0 and not with 1, because the remainder of a negative odd number is -1.
  if (n % 2 != 0) return Fail(std::to_string(n) + " is odd");
  return n / 2;
}

// The value type may be the error's type too: only Fail() makes a failure.
Result<std::string> Greeting(bool ok) {
  if (!ok) return Fail("no greeting");
  return std::string("hello");
}

TEST(ResultTest, HoldsTheValueOrTheMessage) {
  struct Case {
    int n;
    bool ok;
    int half;
    std::string error;
  };
  // A value of 0 must still count as success. The failed case's half is only a filler and is not
  // compared.
  const Case cases[] = {{4, true, 2, ""}, {0, true, 0, ""}, {7, false, 0, "7 is odd"}};
  for (const Case& c : cases) {
    const Result<int> r = Half(c.n);
    ASSERT_EQ(r.ok(), c.ok) << c.n;
    EXPECT_EQ(bool(r), c.ok) << c.n;
    if (c.ok) {
      EXPECT_EQ(*r, c.half);
      EXPECT_EQ(r.value(), c.half);
    } else {
      EXPECT_EQ(r.error(), c.error);
    }
  }
  EXPECT_EQ(*Greeting(true), "hello");
  EXPECT_EQ(Greeting(false).error(), "no greeting");
}

TEST(ResultTest, CarriesMoveOnlyValuesAndReachesTheirMembers) {
  Result<std::unique_ptr<std::vector<int>>> r = std::make_unique<std::vector<int>>(3, 1);
  ASSERT_TRUE(r);
  EXPECT_EQ((*r)->size(), 3u);
  // Moves the pointer out of the Result, which still holds a value, though now a null pointer.
  std::unique_ptr<std::vector<int>> taken = std::move(*r);
  EXPECT_EQ(taken->size(), 3u);

  Result<std::string> s = std::string("abc");
  EXPECT_EQ(s->size(), 3u);
}

TEST(ResultDeathTest, AskingTheWrongHalfIsABug) {
  // The threadsafe style runs the test binary anew for each death check instead of going on from a
  // bare fork, so threads in the parent cannot upset the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH((void)Half(3).value(), "value of a failed Result");
  EXPECT_DEATH((void)*Greeting(false), "value of a failed Result");
  EXPECT_DEATH((void)Greeting(false)->size(), "value of a failed Result");
  EXPECT_DEATH((void)Half(2).error(), "error of a good Result");
}

}  // namespace
}  // namespace gridline
