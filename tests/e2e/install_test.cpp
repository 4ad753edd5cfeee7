// The game installed into a prefix of its own runs from there alone, wherever the prefix is
// moved, and a program finds its content folder by option, then variable, then beside itself.

#include <filesystem>
#include <string>
#include <system_error>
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

// Runs inside `dir` for as long as it lives, so no relative path leads back into the checkout.
class WorkingDir {
 public:
  explicit WorkingDir(const fs::path& dir) : before_(fs::current_path()) { fs::current_path(dir); }
  ~WorkingDir() { fs::current_path(before_); }
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  fs::path before_;
};

class InstallTest : public ::testing::Test {
 protected:
  // `program` run from the scratch folder; GRIDLINE_CONTENT is empty (not set) unless `env`
  // names it.
  RunResult Run(const fs::path& program, std::vector<std::string> args,
                std::vector<std::string> env = {}) const {
    WorkingDir here(root_);
    if (env.empty()) env.push_back(std::string(kContentEnvVar) + "=");
    return testing::RunBinary(program.string(), std::move(args), root_, env);
  }

  // A copy of the build's content folder without one track, so an error names the copy read.
  fs::path ContentWithout(const fs::path& where, int track) const {
    fs::create_directories(where.parent_path());
    fs::copy(DefaultContentDir(), where, fs::copy_options::recursive);
    fs::remove(TrackPath(where, track));
    return where;
  }

  // The game binary under `prefix`/bin, as an installer would leave it.
  fs::path ProgramIn(const fs::path& prefix) const {
    fs::create_directories(prefix / "bin");
    const fs::path program = prefix / "bin" / "gridline";
    std::error_code ec;
    fs::create_hard_link(GRIDLINE_BIN, program, ec);
    if (ec) fs::copy_file(GRIDLINE_BIN, program);
    return program;
  }

  TempDir dir_{"gridline-install"};
  // The program prints the folders it finds with their links resolved.
  const fs::path root_ = fs::canonical(dir_.path());
};

TEST_F(InstallTest, AnInstalledCopyRunsFromItsPrefixAloneWhereverItIsMoved) {
  const fs::path staged = root_ / "staged";
  const RunResult install =
      Run(GRIDLINE_CMAKE, {"--install", GRIDLINE_BUILD_DIR, "--prefix", staged.string()});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  // Moved after the install: nothing may depend on where it went first.
  const fs::path prefix = root_ / "moved";
  fs::rename(staged, prefix);
  const fs::path share = prefix / "share" / "gridline";
  for (const fs::path& file : {prefix / "bin" / "gridline", share / "content" / "cars.json",
                               share / "content" / "tracks" / "track9.json",
                               share / "examples" / "touches.txt", share / "examples" / "menu.txt"})
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
  const fs::path program = prefix / "bin" / "gridline";

  const RunResult tracks = Run(program, {"tracks"});
  ASSERT_EQ(tracks.exitCode, 0) << tracks.err;
  EXPECT_THAT(tracks.out, HasSubstr("Harbour Oval"));

  // A plain race, the same as the build's own binary runs; then one with each shipped example:
  // the player's touches, the menu's presses.
  int fresh = 0;
  const auto race = [&](const fs::path& binary, const std::vector<std::string>& extra) {
    const std::string profile = (root_ / ("p" + std::to_string(++fresh) + ".db")).string();
    std::vector<std::string> args = {"--profile", profile, "race",    "--track",      "0",
                                     "--laps",    "1",     "--quiet", "--fingerprint"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(binary, args);
  };
  const RunResult plain = race(program, {});
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(plain.out, race(GRIDLINE_BIN, {}).out);
  const std::string touches = "scripted:" + (share / "examples" / "touches.txt").string();
  const std::string menu = (share / "examples" / "menu.txt").string();
  for (const std::vector<std::string>& example :
       {std::vector<std::string>{"--player", touches}, {"--menu", menu}}) {
    const RunResult run = race(program, example);
    EXPECT_EQ(run.exitCode, 0) << example[0] << ": " << run.err;
    EXPECT_THAT(run.out, HasSubstr("Player")) << example[0];
  }

  // The installed content is the one read: a track gone from it is missed.
  fs::remove(share / "content" / "tracks" / "track9.json");
  const RunResult missing = Run(program, {"tracks"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_THAT(missing.err, HasSubstr((share / "content" / "tracks" / "track9.json").string()));
}

TEST_F(InstallTest, ContentIsTheOptionThenTheVariableThenTheFolderBesideTheProgram) {
  // Each content folder lacks a different track, so the error says which one was read.
  const fs::path installed = root_ / "full" / "share" / "gridline" / "content";
  ContentWithout(installed, 1);
  const fs::path full = ProgramIn(root_ / "full");
  const fs::path variable = ContentWithout(root_ / "variable", 2);
  const fs::path option = ContentWithout(root_ / "option", 3);
  // A build tree's link beside the program wins over an installed folder.
  const fs::path linked = ProgramIn(root_ / "linked");
  ContentWithout(root_ / "linked" / "share" / "gridline" / "content", 1);
  ContentWithout(root_ / "source" / "content", 4);
  fs::create_directory_symlink("../../source/content", root_ / "linked" / "bin" / "content");
  const fs::path bare = ProgramIn(root_ / "bare");
  testing::WriteBytes(root_ / "a-file", "");

  const std::string set = std::string(kContentEnvVar) + "=";
  struct Case {
    fs::path program;
    std::vector<std::string> args, env;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {full, {"tracks"}, {}, 2, TrackPath(installed, 1).string()},
      {full, {"tracks"}, {set + variable.string()}, 2, TrackPath(variable, 2).string()},
      {full,
       {"--content", option.string(), "tracks"},
       {set + variable.string()},
       2,
       TrackPath(option, 3).string()},
      {linked, {"tracks"}, {}, 2, TrackPath(root_ / "source" / "content", 4).string()},
      {full,
       {"tracks"},
       {set + (root_ / "nowhere").string()},
       2,
       "gridline tracks: " + set + (root_ / "nowhere").string() + ": no such folder\n"},
      {full,
       {"--content", (root_ / "a-file").string(), "cars"},
       {set + variable.string()},
       2,
       "gridline cars: --content " + (root_ / "a-file").string() + ": not a folder\n"},
      {bare,
       {"tracks"},
       {},
       2,
       "gridline tracks: no content folder (cars.json and tracks/): GRIDLINE_CONTENT is not set "
       "and none of " +
           (root_ / "bare" / "bin" / "content").string() + ", " +
           (root_ / "bare" / "share" / "gridline" / "content").string() +
           " is a folder; pass --content DIR\n"},
      // Help needs no content.
      {bare, {"help", "tracks"}, {}, 0, ""},
  };
  for (const Case& c : cases) {
    const std::string what = c.program.parent_path().parent_path().filename().string() + " " +
                             ::testing::PrintToString(c.args) + " " +
                             ::testing::PrintToString(c.env);
    const RunResult run = Run(c.program, c.args, c.env);
    EXPECT_EQ(run.exitCode, c.exitCode) << what << ": " << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.err)) << what;
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, "") << what;
    }
  }
}

}  // namespace
}  // namespace gridline
