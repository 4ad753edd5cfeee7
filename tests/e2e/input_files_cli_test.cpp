// Files handed to the real gridline binary that are not what they should be: a directory, a FIFO
// nobody writes to, an endless device, a file far too large. Each is refused at once with the
// file's name, never read into memory or waited on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

#include "content/content_files.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::RunResult;
using testing::TempDir;

// Long enough for a refusal, far too short to read a device into memory or wait on a FIFO.
constexpr const char* kTimeLimit = "20";

enum class Bad { Directory, Fifo, EndlessDevice, TooLarge };

struct BadFileCase {
  const char* name;
  Bad bad;
  const char* message;
};

void PrintTo(const BadFileCase& c, std::ostream* out) {
  *out << c.name;
}

const BadFileCase kBadFiles[] = {
    {"Directory", Bad::Directory, "is a directory, not a file"},
    {"Fifo", Bad::Fifo, "is a pipe (FIFO), not a regular file"},
    {"DevZero", Bad::EndlessDevice, "is a device, not a regular file"},
    {"TooLarge", Bad::TooLarge, "is larger than 16 MB, the most we read"},
};

// Puts the bad kind of file at `path` (which must not exist yet).
void MakeBad(const fs::path& path, Bad bad) {
  switch (bad) {
    case Bad::Directory:
      fs::create_directory(path);
      return;
    case Bad::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      return;
    case Bad::EndlessDevice:
      fs::create_symlink("/dev/zero", path);
      return;
    case Bad::TooLarge:
      testing::WriteBytes(path, "");
      fs::resize_file(path, (16u << 20) + 1);  // sparse: costs no disk
      return;
  }
}

class InputFilesCli : public ::testing::TestWithParam<BadFileCase> {
 protected:
  RunResult Gridline(std::vector<std::string> args) const {
    args.insert(args.begin(), {"-s", "KILL", kTimeLimit, GRIDLINE_BIN, "--profile",
                               (dir_.path() / "profile.db").string()});
    return testing::RunBinary("/usr/bin/timeout", std::move(args), dir_.path());
  }

  fs::path CopyOfContent() const {
    const fs::path copy = dir_.path() / "content";
    fs::copy(DefaultContentDir(), copy, fs::copy_options::recursive);
    return copy;
  }

  void ExpectRefused(const RunResult& run, const fs::path& file) const {
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(file.string() + ": "));
    EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  }

  TempDir dir_{"gridline-input"};
};

TEST_P(InputFilesCli, ContentFilesAreRefusedByName) {
  const fs::path content = CopyOfContent();
  const fs::path cars = CarCatalogPath(content);
  const fs::path track = TrackPath(content, 3);
  fs::remove(cars);
  MakeBad(cars, GetParam().bad);
  ExpectRefused(Gridline({"--content", content.string(), "cars"}), cars);
  ExpectRefused(Gridline({"--content", content.string(), "race", "--laps", "1"}), cars);

  fs::remove(track);
  MakeBad(track, GetParam().bad);
  ExpectRefused(Gridline({"--content", content.string(), "tracks"}), track);
  ExpectRefused(Gridline({"--content", content.string(), "track", "check", "3"}), track);
}

TEST_P(InputFilesCli, ScriptsAreRefusedByName) {
  const fs::path script = dir_.path() / "script.txt";
  MakeBad(script, GetParam().bad);
  ExpectRefused(Gridline({"race", "--laps", "1", "--player", "scripted:" + script.string()}),
                script);
  ExpectRefused(Gridline({"race", "--laps", "1", "--menu", script.string()}), script);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InputFilesCli, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gridline
