// The program's own file, which data installed beside it is found from.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/executable_path.hpp"

namespace gridline {
namespace {

TEST(ExecutablePath, NamesThisProgramsOwnFile) {
  const std::filesystem::path self = ExecutablePath();
  EXPECT_TRUE(self.is_absolute()) << self;
  EXPECT_EQ(self.filename(), "gridline_platform_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(self)) << self;
}

}  // namespace
}  // namespace gridline
