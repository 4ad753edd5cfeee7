// Reading files we are handed: regular files whole, everything else refused without reading it.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/files/read_file.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::TempDir;
using testing::WriteBytes;

TEST(ReadFileTest, ReadsRegularFilesUpToTheLimitExactly) {
  TempDir dir("gridline-read");
  struct Case {
    std::string bytes;
    bool fits;
  };
  // The limit of 8 is inclusive: 0, 3 and 8 bytes come back whole, and 9 is already refused. The
  // 8-byte case is all NULs, built with an explicit length, so a read that stopped at a terminator
  // would come back short.
  const Case cases[] = {{"", true},
                        {"abc", true},
                        {std::string(8, '\0'), true},
                        {"123456789", false},
                        {std::string(5000, 'x'), false}};
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "f";
    WriteBytes(file, c.bytes);
    const Result<std::string> read = ReadFile(file, 8);
    // This has to be an ASSERT: the branches below take either the value or the error, and asking
    // a Result for the half it lacks ends the process.
    ASSERT_EQ(bool(read), c.fits) << c.bytes.size() << " bytes: " << (read ? "read" : read.error());
    if (c.fits) {
      EXPECT_EQ(*read, c.bytes);
    } else {
      EXPECT_EQ(read.error(), "is larger than 8 bytes, the most we read");
    }
  }
}

// Files whose size says nothing (here: 0) are still read, and still bounded.
TEST(ReadFileTest, AFileThatClaimsNoSizeIsReadToItsEnd) {
  const Result<std::string> read = ReadFile("/proc/self/status");
  ASSERT_TRUE(read) << read.error();
  EXPECT_THAT(*read, HasSubstr("Name:"));
  // The reported size of 0 would pass a limit of 16, so the refusal has to come from counting the
  // bytes as they are read.
  EXPECT_FALSE(ReadFile("/proc/self/status", 16));
}

TEST(ReadFileTest, RefusesWhatIsNotARegularFileWithoutWaitingOrReading) {
  TempDir dir("gridline-read");
  const fs::path fifo = dir.path() / "fifo";
  // Mode 0600 lets the owner read the pipe, so its kind and not its permissions decides the
  // refusal.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    fs::path path;
    std::string error;
  };
  const Case cases[] = {
      {dir.path(), "is a directory, not a file"},
      {fifo, "is a pipe (FIFO), not a regular file"},  // no writer: opening must not wait
      {"/dev/zero", "is a device, not a regular file"},
      {dir.path() / "missing", "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    const Result<std::string> read = ReadFile(c.path);
    ASSERT_FALSE(read) << c.path;
    EXPECT_EQ(read.error(), c.error) << c.path;
  }
}

}  // namespace
}  // namespace gridline
