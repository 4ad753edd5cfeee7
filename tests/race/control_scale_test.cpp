/*
 * Checks the mapping from screen width to a control size of 1 to 6, at run time and at compile
 * time.
 */
#include "race/control_scale.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace gridline {
namespace {

TEST(ControlScaleTest, StepsByScreenWidth) {
  struct Case {
    float width;
    int size;
  };
  // Each threshold belongs to the larger size, and 599.5 is not rounded up to 600.
  const std::vector<Case> cases = {
      {0, 1},    {599, 1},    {600, 2},  {899, 2},
      {900, 3},  {1399, 3},   {1400, 4}, {1799, 4},
      {1800, 5}, {2200, 5},   {2599, 5}, {2600, 6},
      {7680, 6}, {599.5f, 1}, {-1, 1},   {std::numeric_limits<float>::quiet_NaN(), 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SizeForWidth(c.width), c.size) << "width " << c.width;
}

static_assert(SizeForWidth(2200) == 5);

}  // namespace
}  // namespace gridline
