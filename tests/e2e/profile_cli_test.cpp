// Runs the real gridline binary on profiles in temporary directories.

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/run_binary.hpp"
#include "support/run_sql.hpp"
#include "support/temp_dir.hpp"

#include "content/car_catalog.hpp"
#include "content/content_files.hpp"
#include "garage/profile_keys.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "race/car_tuning.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;

using testing::RunResult;
using testing::RunSql;

// Checks the command line from outside: a test runs the binary as a child process, then looks at
// its exit code, its two output streams and the profile file left behind. Profile() puts the
// profile option in front and hands on to Gridline(), which starts the binary with its data home
// inside the temp folder. Exit code 0 means done, 1 a profile that cannot be used or written, 2 a
// mistake in the arguments. Starting states come from earlier runs, PrefsStore or raw SQL, and a
// later run reads them from the file, so a value it prints was really saved.
class ProfileCliTest : public ::testing::Test {
 protected:
  fs::path ProfilePath() const { return dir_.path() / "profile.db"; }

  // gridline with `args`; XDG_DATA_HOME points into the temp dir so nothing can reach the real
  // profile even when a test leaves out --profile.
  RunResult Gridline(std::vector<std::string> args) const {
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path(),
                              {"XDG_DATA_HOME=" + (dir_.path() / "xdg").string()});
  }

  RunResult Profile(std::vector<std::string> args) const {
    // The option goes before the subcommand: {"get", "cred"} becomes --profile PATH profile get
    // cred. An empty list leaves profile with no subcommand, which is one of the mistakes tested
    // below.
    args.insert(args.begin(), {"--profile", ProfilePath().string(), "profile"});
    return Gridline(std::move(args));
  }

  TempDir dir_{"gridline-cli"};
  // A second folder for captured output, for the test that takes write permission away from dir_.
  TempDir output_{"gridline-cli-output"};
};

TEST_F(ProfileCliTest, HelpAndVersion) {
  RunResult help = Gridline({"--help"});
  EXPECT_EQ(help.exitCode, 0) << help.err;
  EXPECT_NE(help.out.find("--profile"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("profile"), std::string::npos) << help.out;

  RunResult version = Gridline({"--version"});
  EXPECT_EQ(version.exitCode, 0) << version.err;
  EXPECT_TRUE(version.out.starts_with("gridline ")) << version.out;
  EXPECT_NE(version.out.find_first_of("0123456789"), std::string::npos) << version.out;

  RunResult profileHelp = Gridline({"profile", "--help"});
  EXPECT_EQ(profileHelp.exitCode, 0) << profileHelp.err;
  for (const char* sub : {"show", "get", "set"}) {
    EXPECT_NE(profileHelp.out.find(sub), std::string::npos) << profileHelp.out;
  }
}

TEST_F(ProfileCliTest, SetThenGetRoundTrips) {
  struct Case {
    std::string key, value, printed;
  };
  // The fractions 0.25 and 72.5 are exact in binary, so they can be compared without a tolerance.
  // An empty string prints as a bare newline.
  const std::vector<Case> cases = {
      {"cred", "1200", "1200"},
      {"rated", "100", "100"},
      {"myName", "Zoë Racer", "Zoë Racer"},
      {"OldTime", "", ""},
      {"car_3", "1", "1"},
      {"car_12_cspeed", "0.25", "0.25"},
      {"car_12_aspeed", "72.5", "72.5"},
  };
  for (const Case& c : cases) {
    RunResult set = Profile({"set", c.key, c.value});
    EXPECT_EQ(set.exitCode, 0) << c.key << ": " << set.err;
  }
  // Reading starts after the last set, so a set that disturbed another key would show here.
  for (const Case& c : cases) {
    RunResult get = Profile({"get", c.key});
    EXPECT_EQ(get.exitCode, 0) << c.key << ": " << get.err;
    EXPECT_EQ(get.out, c.printed + "\n") << c.key;
  }
  // The game's own reader sees the same values.
  Log log;
  // Opened in the test's own process, past the command's parsing and printing, so a matching
  // mistake in set and get cannot hide.
  Result<PrefsStore> opened = PrefsStore::Open(ProfilePath(), log);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->GetInt("cred", 0), 1200);
  EXPECT_EQ(opened->GetFloat("car_12_cspeed", 0.0f), 0.25f);
  EXPECT_EQ(opened->GetString("myName", ""), "Zoë Racer");
}

TEST_F(ProfileCliTest, GetOfAnAbsentKey) {
  RunResult cred = Profile({"get", "cred"});
  EXPECT_EQ(cred.exitCode, 0) << cred.err;
  EXPECT_EQ(cred.out, "500\n");

  RunResult name = Profile({"get", "myName"});
  EXPECT_EQ(name.out, "Player\n");

  // A tuning key's default comes from the car: the value on stdout, where from on stderr.
  Result<CarCatalog> catalog = LoadCarCatalog(CarCatalogPath(DefaultContentDir()));
  ASSERT_TRUE(catalog) << catalog.error();
  // Worked out from the catalog instead of written as a number, so retuning car 3 does not break
  // the test.
  const float want =
      CarTuningDefault(CarKeySuffix::CSpeed, TuningSourceOf(catalog->cars[3].vehicle));
  RunResult tuning = Profile({"get", "car_3_cspeed"});
  EXPECT_EQ(tuning.exitCode, 0) << tuning.err;
  // stof stops at the newline, so the line end is checked by itself. The equality then asks for
  // enough printed digits to give back the same float.
  ASSERT_TRUE(tuning.out.ends_with("\n")) << tuning.out;
  EXPECT_EQ(std::stof(tuning.out), want) << tuning.out;
  EXPECT_NE(tuning.err.find("car 3"), std::string::npos) << tuning.err;

  RunResult noSuchCar = Profile({"get", "car_999_cspeed"});
  EXPECT_EQ(noSuchCar.exitCode, 2);
  EXPECT_EQ(noSuchCar.out, "");
  EXPECT_NE(noSuchCar.err.find("car 999"), std::string::npos) << noSuchCar.err;
  // Reading never creates the profile.
  EXPECT_FALSE(fs::exists(ProfilePath()));
}

TEST_F(ProfileCliTest, ShowListsDefaultsStoredAndUnknownKeys) {
  RunResult fresh = Profile({"show"});
  EXPECT_EQ(fresh.exitCode, 0) << fresh.err;
  EXPECT_NE(fresh.out.find("cred      (default 500)\n"), std::string::npos) << fresh.out;
  EXPECT_NE(fresh.out.find("myName    (default \"Player\")\n"), std::string::npos) << fresh.out;
  EXPECT_EQ(fresh.out.find("car_"), std::string::npos) << fresh.out;

  {
    // The block destroys the store before show runs in another process. No call here saves
    // explicitly, so the values must be in the file by then.
    Log log;
    Result<PrefsStore> opened = PrefsStore::Open(ProfilePath(), log);
    ASSERT_TRUE(opened) << opened.error();
    opened->SetInt("cred", 75);
    opened->SetInt("car_12", 1);
    opened->SetFloat("car_3_mabs", 0.5f);
    opened->SetInt("legacyThing", 9);
    opened->SetString("score", "lots");  // wrong kind: the game reads the default
  }
  RunResult show = Profile({"show"});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  for (std::string_view line : {
           "cred  ",
           "  75\n",
           "car_12  ",
           "car_3_mabs  ",
           "  0.5\n",
           "unknown keys",
           "legacyThing  ",
           "  9 (int)\n",
           "(default 0); stored \"lots\" is a string, not an int, and is ignored",
       }) {
    EXPECT_NE(show.out.find(line), std::string::npos) << "missing \"" << line << "\" in\n"
                                                      << show.out;
  }
  // Cars in numeric order, each after the global keys.
  EXPECT_LT(show.out.find("OldTime"), show.out.find("car_3_mabs"));
  // As text car_12 would sort before car_3, since '1' is less than '3'; the numbers 3 and 12 must
  // decide.
  EXPECT_LT(show.out.find("car_3_mabs"), show.out.find("car_12"));
}

TEST_F(ProfileCliTest, MistakesExitWithUsageErrorAndLeaveTheFileAlone) {
  struct Case {
    std::vector<std::string> args;
    std::string inStderr;
  };
  // Each entry gives the arguments after profile and a piece of text the error must contain.
  // car_01 has a leading zero, 99999999999 does not fit a 32-bit int, and rated takes 100 in the
  // test above but not 50. The bare set cred lacks its value, and the one with 1 and 2 has one too
  // many.
  const std::vector<Case> cases = {
      {{"set", "nosuchkey", "1"}, "nosuchkey"},
      {{"set", "car_01", "1"}, "car_01"},
      {{"set", "car_3_turbo", "1"}, "car_3_turbo"},
      {{"get", "nosuchkey"}, "nosuchkey"},
      {{"set", "cred", "abc"}, "abc"},
      {{"set", "cred", "-5"}, "cred"},
      {{"set", "cred", "99999999999"}, "cred"},
      {{"set", "soundon", "2"}, "soundon"},
      {{"set", "rated", "50"}, "rated"},
      {{"set", "car_3_cspeed", "1.5"}, "car_3_cspeed"},
      {{"set", "car_3_cspeed", "nan"}, "car_3_cspeed"},
      {{"set", "car_3_aspeed", "0"}, "car_3_aspeed"},
      {{"set", "cred"}, "VALUE"},
      {{"set", "cred", "1", "2"}, "2"},
      {{}, "subcommand"},
      {{"show", "--bogus"}, "--bogus"},
  };
  // Once with no file (it must not be created), once with a saved profile (it must not change).
  for (bool fileExists : {false, true}) {
    // The pass without a file must come first: the second pass saves a profile, and after that its
    // absence could no longer be checked.
    std::string before;
    if (fileExists) {
      ASSERT_EQ(Profile({"set", "cred", "800"}).exitCode, 0);
      before = ReadBytes(ProfilePath());
    }
    for (const Case& c : cases) {
      std::string shown;
      for (const std::string& a : c.args)
        shown += " " + a;
      SCOPED_TRACE("profile" + shown + (fileExists ? " (file exists)" : " (no file)"));
      RunResult run = Profile(c.args);
      EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
      EXPECT_NE(run.err.find(c.inStderr), std::string::npos) << run.err;
      if (fileExists) {
        EXPECT_EQ(ReadBytes(ProfilePath()), before);
      } else {
        EXPECT_FALSE(fs::exists(ProfilePath()));
      }
    }
  }
  EXPECT_EQ(Profile({"get", "cred"}).out, "800\n");
}

// The file names in `dir`, leaving out the -wal and -shm that SQLite's readers of a WAL file may
// add, and our own run's output files.
std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // The run under test captures its output in this same folder, so its .txt files would
    // otherwise look like files the command had made.
    if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with(".txt"))
      names.push_back(name);
  }
  // directory_iterator gives no set order, and the caller compares two lists element by element.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ProfileCliTest, ReadingCommandsReportAFileThatIsNotAProfileAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  // The first file is sound SQLite and must be told apart by what is in it; the second is not a
  // database at all.
  const std::vector<Case> cases = {
      {"another program's database",
       [](const fs::path& p) {
         RunSql(p,
                "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores "
                "VALUES('ada', 10);");
       }},
      {"garbage", [](const fs::path& p) { std::ofstream(p) << std::string(3000, '?'); }},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"get", "cred"}, std::vector<std::string>{"show"}}) {
      SCOPED_TRACE(std::string(c.name) + ": profile " + args[0]);
      // The last round's file has the same name: left there, CREATE TABLE would fail on the
      // existing table.
      fs::remove(ProfilePath());
      c.make(ProfilePath());
      // A fatal assertion inside a helper returns from that helper alone, so the loop has to look
      // for it.
      if (HasFatalFailure()) return;
      const std::string before = ReadBytes(ProfilePath());
      const std::vector<std::string> files = FileNames(dir_.path());
      RunResult run = Profile(args);
      EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
      EXPECT_NE(run.err.find(ProfilePath().string()), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("not a Gridline profile"), std::string::npos) << run.err;
      // EXPECT_TRUE and not EXPECT_EQ, so a failure does not print the binary contents.
      EXPECT_TRUE(ReadBytes(ProfilePath()) == before) << "the file changed";
      EXPECT_EQ(FileNames(dir_.path()), files);
    }
  }
}

TEST_F(ProfileCliTest, ReadingCommandsReadAReadOnlyProfile) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files all the same";
  ASSERT_EQ(Profile({"set", "cred", "640"}).exitCode, 0);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  // Kept for the restore at the end: files cannot be deleted from a folder without write
  // permission, so the temp folder could not be cleaned up.
  const fs::perms folder = fs::status(dir_.path()).permissions();
  fs::permissions(ProfilePath(), readOnly);
  // A read-only file, then also in a folder where SQLite cannot make its -shm.
  for (bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    if (readOnlyFolder) {
      // Done before the folder loses its write permission, which deleting needs. A -shm left from
      // before would spare SQLite the case under test.
      for (const char* sidecar : {"-wal", "-shm"})
        fs::remove(ProfilePath().string() + sidecar);
      // The owner's execute bit stays, or the profile's path could not be looked up inside the
      // folder.
      fs::permissions(dir_.path(), readOnly | fs::perms::owner_exec);
    }
    // The output goes elsewhere: the test's own folder may be read-only now.
    RunResult get = testing::RunBinary(
        GRIDLINE_BIN, {"--profile", ProfilePath().string(), "profile", "get", "cred"},
        output_.path());
    // EXPECT and not ASSERT: an early return would skip the restore below.
    EXPECT_EQ(get.exitCode, 0) << get.err;
    EXPECT_EQ(get.out, "640\n");
  }
  fs::permissions(dir_.path(), folder);
}

TEST_F(ProfileCliTest, ASetThatTimesOutOnTheLockFailsAndWritesNothing) {
  ASSERT_EQ(Profile({"set", "cred", "800"}).exitCode, 0);
  // Another program holds the write lock a little longer than the set waits for it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(ProfilePath().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once; a plain BEGIN would put it off until the first write.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  RunResult set;
  // RunBinary returns when the command has ended, so it waits in a thread while this one holds the
  // lock. No ASSERT may stand between here and the join: returning with the thread still joinable
  // would end the whole test program.
  std::thread runner([&] { set = Profile({"set", "cred", "5000"}); });
  // The default timeout is read from the options, so the test follows a change to it. The extra
  // 700 ms cover the start of the process: the command must reach the lock within them, or the
  // lock would be gone before its wait ran out.
  std::this_thread::sleep_for(std::chrono::milliseconds(PrefsOpenOptions{}.busyTimeoutMs + 700));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  runner.join();

  EXPECT_EQ(set.exitCode, 1) << set.err;
  EXPECT_EQ(std::count(set.err.begin(), set.err.end(), '\n'), 1) << set.err;
  EXPECT_NE(set.err.find("locked"), std::string::npos) << set.err;
  EXPECT_EQ(Profile({"get", "cred"}).out, "800\n") << "a failed set must not be saved later";
}

TEST_F(ProfileCliTest, ARaceWhosePayoutCannotBeSavedFails) {
  // Creates the file and its prefs table, which the triggers need.
  ASSERT_EQ(Profile({"set", "intro", "1"}).exitCode, 0);
  // With both triggers an insert or update on prefs is aborted while reads still work, so the race
  // itself can run and fails at saving.
  RunSql(ProfilePath(),
         "CREATE TRIGGER no_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;"
         "CREATE TRIGGER no_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'no'); END;");
  RunResult race = Gridline(
      {"--profile", ProfilePath().string(), "race", "--track", "7", "--laps", "1", "--quiet"});
  EXPECT_EQ(race.exitCode, 1) << race.out << race.err;
  EXPECT_NE(race.err.find("payout"), std::string::npos) << race.err;
  EXPECT_NE(race.err.find(ProfilePath().string()), std::string::npos) << race.err;
  RunSql(ProfilePath(), "DROP TRIGGER no_insert; DROP TRIGGER no_update;");
  // The defaults of absent keys: neither cred nor score was stored.
  EXPECT_EQ(Profile({"get", "cred"}).out, "500\n");
  EXPECT_EQ(Profile({"get", "score"}).out, "0\n");
}

TEST_F(ProfileCliTest, AnUnusableProfilePathFailsNamingIt) {
  // A regular file stands where a folder is needed, so the open fails even for root, which file
  // permissions would not stop.
  std::ofstream(dir_.path() / "plain-file") << "x";
  std::string path = (dir_.path() / "plain-file" / "profile.db").string();
  RunResult run = Gridline({"--profile", path, "profile", "set", "cred", "1"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
}

TEST_F(ProfileCliTest, DefaultsToTheProfileUnderXdgDataHome) {
  // No --profile here: the path comes from XDG_DATA_HOME, whose folder does not exist yet, so set
  // has to create the folders too.
  RunResult set = Gridline({"profile", "set", "cred", "7"});
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_TRUE(fs::exists(dir_.path() / "xdg" / "gridline" / "profile.db"));
  EXPECT_EQ(Gridline({"profile", "get", "cred"}).out, "7\n");
}

}  // namespace
}  // namespace gridline
