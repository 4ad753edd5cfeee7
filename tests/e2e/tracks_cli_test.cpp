// Runs the real gridline binary: `tracks`, `track map`, `track check` and `cars`, on the shipped
// content and on broken copies of it.

#include <chrono>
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
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

using testing::RunResult;

class TracksCliTest : public ::testing::Test {
 protected:
  // Passes no --content, so the binary uses its own default; tests on a broken copy put --content
  // in front of the command themselves.
  RunResult Gridline(std::vector<std::string> args) const {
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }

  // A copy of the shipped content that a test may break.
  fs::path CopyOfContent() const {
    const fs::path copy = dir_.path() / "content";
    // Throws if the copy already exists, so a test calls this once and then edits files inside it.
    fs::copy(DefaultContentDir(), copy, fs::copy_options::recursive);
    return copy;
  }

  TempDir dir_{"gridline-tracks"};
};

// Well-formed enough for a viewer: one root <svg>, every tag closed in order, no stray '<'.
::testing::AssertionResult WellFormedSvg(const std::string& text) {
  // A stack of the elements still open. For <svg><g/></svg>, svg is pushed and counted as the
  // root, g closes itself and leaves the stack alone, and </svg> pops svg.
  std::vector<std::string> open;
  std::size_t i = 0, roots = 0;
  // The XML declaration ends in "?>" and not "/>", so without this skip it would be pushed as an
  // element that never closes.
  if (text.rfind("<?xml", 0) == 0) i = text.find("?>") + 2;
  while ((i = text.find('<', i)) != std::string::npos) {
    const std::size_t end = text.find('>', i);
    if (end == std::string::npos) return ::testing::AssertionFailure() << "unclosed '<' at " << i;
    std::string tag = text.substr(i + 1, end - i - 1);
    // The tag text runs to the next '>', so a '<' within it means an unescaped character or a tag
    // that was never finished.
    if (tag.find('<') != std::string::npos) {
      return ::testing::AssertionFailure() << "'<' inside a tag at " << i;
    }
    if (tag.starts_with("/")) {
      const std::string name = tag.substr(1);
      // A closing tag must match the innermost open element, so <a><b></a></b> fails at </a>.
      if (open.empty() || open.back() != name) {
        return ::testing::AssertionFailure() << "</" << name << "> closes nothing at " << i;
      }
      open.pop_back();
    } else if (!tag.ends_with("/")) {
      // The name ends at the first blank or line end; a tag without attributes has neither, and
      // substr then takes all of it.
      const std::string name = tag.substr(0, tag.find_first_of(" \n"));
      // An element that opens while nothing else is open is a root; the self-closing branch below
      // counts in the same way.
      if (open.empty()) ++roots;
      open.push_back(name);
    } else if (open.empty()) {
      ++roots;
    }
    i = end + 1;
  }
  if (!open.empty()) return ::testing::AssertionFailure() << "<" << open.back() << "> left open";
  // Catches two drawings in one file, and also empty text, which has no tags and arrives here with
  // 0 roots.
  if (roots != 1) return ::testing::AssertionFailure() << roots << " root elements";
  return ::testing::AssertionSuccess();
}

TEST_F(TracksCliTest, TracksListsAllTenWithLengthWaypointsAndHeights) {
  RunResult run = Gridline({"tracks"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Harbour Oval"));
  EXPECT_THAT(run.out, HasSubstr(" m "));
  int rows = 0;
  // The step past each hit is needed, or find would return the same line end for ever.
  for (std::size_t at = 0; (at = run.out.find('\n', at)) != std::string::npos; ++at)
    ++rows;
  EXPECT_EQ(rows, 11) << run.out;  // header and ten tracks
  // The line end before the number ties it to the start of a row, so a 5 inside a length doesn't
  // count. The header supplies the line end before row 0.
  for (int n = 0; n < 10; ++n)
    EXPECT_THAT(run.out, HasSubstr("\n" + std::to_string(n) + " "));
}

TEST_F(TracksCliTest, MapWritesAWellFormedSvgOfTheTrack) {
  const fs::path svg = dir_.path() / "track.svg";
  RunResult run = Gridline({"track", "map", "5", "-o", svg.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = ReadBytes(svg);
  EXPECT_TRUE(WellFormedSvg(text));
  // The quotes are part of the search, so a longer id such as "grid-2" would not stand in for
  // "grid".
  for (const char* id : {"id=\"road\"", "id=\"Waypoints1\"", "id=\"Waypoints2\"",
                         "id=\"centre-line\"", "id=\"grid\"", "id=\"gate\"", "id=\"walls\""}) {
    EXPECT_THAT(text, HasSubstr(id));
  }
  EXPECT_THAT(text, HasSubstr("Quarry Run"));
}

TEST_F(TracksCliTest, BadTrackNumbersExitTwo) {
  // One past the last track, one below the first that also looks like an option, and one that is
  // no number.
  for (const char* n : {"10", "-1", "seven"}) {
    RunResult run = Gridline({"track", "map", n, "-o", (dir_.path() / "x.svg").string()});
    EXPECT_EQ(run.exitCode, 2) << n;
    EXPECT_THAT(run.err, HasSubstr("N")) << n;
  }
  // A refused number must not leave an output file behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "x.svg"));
  EXPECT_EQ(Gridline({"track", "map", "3"}).exitCode, 2) << "no -o";
  EXPECT_EQ(Gridline({"track"}).exitCode, 2);
}

TEST_F(TracksCliTest, EveryCommandHasHelp) {
  // Only the first entry names its type: bare braces have none of their own, so the list takes its
  // element type from this one.
  for (std::vector<std::string> args : {std::vector<std::string>{"tracks", "--help"},
                                        {"track", "--help"},
                                        {"track", "map", "--help"},
                                        {"track", "check", "--help"},
                                        {"cars", "--help"}}) {
    RunResult run = Gridline(args);
    EXPECT_EQ(run.exitCode, 0) << args[0];
    EXPECT_THAT(run.out, HasSubstr("Usage")) << args[0];
  }
}

TEST_F(TracksCliTest, CheckBuildsTheSceneAndFindsEverything) {
  RunResult run = Gridline({"track", "check", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("FTRACKS/Track2"));
  EXPECT_THAT(run.out, HasSubstr("ok"));
}

TEST_F(TracksCliTest, ABrokenTrackFileStopsWithOneLineNamingFileAndField) {
  const fs::path content = CopyOfContent();
  const fs::path file = content / "tracks" / "track3.json";
  std::string text = ReadBytes(file);
  // The inner find moves past the "Waypoints2" key first; otherwise the first "count" in the file
  // would be changed.
  const std::size_t at = text.find("\"count\"", text.find("\"Waypoints2\""));
  // Replaces from the key up to the next comma, whatever number was shipped, and leaves the rest
  // of the file alone, so only the count is wrong.
  text.replace(at, text.find(',', at) - at, "\"count\": 12");
  WriteBytes(file, text);

  RunResult run = Gridline({"--content", content.string(), "tracks"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr(file.string() + ": waypoints.Waypoints2.count: 12 differs"));
  // The damage is in track 3, yet not even the rows of tracks 0 to 2 may appear: the list is
  // printed whole or not at all.
  EXPECT_EQ(run.out, "");

  RunResult map = Gridline(
      {"--content", content.string(), "track", "map", "3", "-o", (dir_.path() / "t.svg").string()});
  EXPECT_EQ(map.exitCode, 2);
  // The same fault stops the map before an output file is left behind.
  EXPECT_FALSE(fs::exists(dir_.path() / "t.svg"));
}

// Decoration rows as many as a file likes: past the most, one clear error; up to it, a check
// that costs about what the items do.
TEST_F(TracksCliTest, DecorationRowsAreBoundedAndCheapUpToTheirMost) {
  const fs::path content = CopyOfContent();
  const fs::path file = content / "tracks" / "track3.json";
  const std::string shipped = ReadBytes(file);
  const std::size_t list = shipped.find("\"decorations\"");
  // Takes the first ']' after the '[', so this relies on decoration rows that hold no arrays.
  const std::size_t open = shipped.find('[', list), close = shipped.find(']', open);
  ASSERT_NE(list, std::string::npos);
  // Keeps everything outside the brackets. The second substr starts at the ']' itself, and the
  // first row gets no comma. Each call starts from the shipped text, so the second replaces the
  // first.
  const auto withRows = [&](int count, const std::string& row) {
    std::string rows;
    for (int i = 0; i < count; ++i)
      rows += (i ? ", " : "") + row;
    WriteBytes(file, shipped.substr(0, open + 1) + rows + shipped.substr(close));
  };

  // Copies the first row with its closing brace: with '[' at 10 and '}' at 30, it takes 20
  // characters from 11, the last one at 30. The rows are then good in themselves, and only their
  // number is refused.
  const std::string shippedRow = shipped.substr(open + 1, shipped.find('}', open) - open);
  withRows(1000, shippedRow);
  const RunResult many = Gridline({"--content", content.string(), "track", "check", "3"});
  EXPECT_EQ(many.exitCode, 2);
  EXPECT_THAT(many.err, HasSubstr(file.string() + ": decorations: has 1000 entries, 500 at most"));

  // 11 rows of 451 trees on one line: 4961 items asked for, most on top of each other.
  withRows(11,
           R"({"kind": "tree", "side": "left", "from": 0, "to": 900, "every": 2, "distance": 3})");
  // The time covers the whole run of the process, loading included, so the limit below is a wide
  // one. The steady clock is not moved by changes to the system time.
  const auto start = std::chrono::steady_clock::now();
  const RunResult most = Gridline({"--content", content.string(), "track", "check", "3"});
  EXPECT_EQ(most.exitCode, 0) << most.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(TracksCliTest, CarsListsTheTemplatesInCarouselOrder) {
  RunResult run = Gridline({"cars"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Hornet"));
  const std::size_t first = run.out.find("\n0 ");
  const std::size_t last = run.out.find("\n17 ");
  // Both finds are checked on their own because a missing row 17 gives npos, the largest value,
  // and the comparison below would pass.
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(last, std::string::npos);
  EXPECT_LT(first, last);
}

TEST_F(TracksCliTest, ABrokenCarsFileExitsTwo) {
  const fs::path content = CopyOfContent();
  // Valid JSON with an empty list, so the error comes from the check on the number of cars and not
  // from the parser.
  WriteBytes(content / "cars.json", "{\"cars\": []}");
  RunResult run = Gridline({"--content", content.string(), "cars"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("cars.json: cars: has 0 entries, at least 12 needed"));
}

}  // namespace
}  // namespace gridline
