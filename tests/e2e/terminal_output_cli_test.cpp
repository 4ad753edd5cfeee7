// What the real gridline binary prints when names, keys and texts from outside hold control
// bytes, escape sequences, wide characters or megabytes: escaped, lined up, bounded.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

#include "content/content_files.hpp"
#include "platform/log/log.hpp"
#include "platform/prefs/prefs_store.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadBytes;
using testing::RunResult;
using testing::TempDir;
using testing::WriteBytes;

// Nothing a terminal would act on: no C0 control but the line ends, no DEL, no C1 CSI.
::testing::AssertionResult SafeForTerminal(const std::string& text) {
  // Bytes from 0x80 up pass unless they form a C1 control, so letters such as \xc3\xab and wide
  // characters are accepted as they are.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // In UTF-8 the C1 controls U+0080 to U+009F are two bytes, C2 80 to C2 9F. So 0xC2 is judged
    // with the byte after it: C2 9B fails, C2 A0 passes.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    // Tabs and carriage returns fail too. The cast to unsigned char matters here: as a negative
    // char, 0xC3 would count as below 0x20.
    if ((c < 0x20 && c != '\n') || c == 0x7F || c1) {
      return ::testing::AssertionFailure() << "raw byte " << int(c) << " at " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

// Takes only lines that end in '\n': "a\nb\n" gives a and b with no empty third line, and text
// after the last line end is dropped.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(text.substr(at, end - at));
  return lines;
}

// Replaces the first `from` in `file` by `to`.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadBytes(file);
  const std::size_t at = text.find(from);
  // ASSERT_NE leaves only this function, with the file unwritten; the calling test runs on,
  // already marked as failed.
  ASSERT_NE(at, std::string::npos) << from;
  WriteBytes(file, text.replace(at, from.size(), to));
}

class TerminalOutputCli : public ::testing::Test {
 protected:
  // The options go in front of the command, and the last one added comes first:
  // WithContent({"cars"}) ends up as --profile P --content C cars.
  RunResult Gridline(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--profile", Profile().string()});
    return testing::RunBinary(GRIDLINE_BIN, std::move(args), dir_.path());
  }
  // Only names the directory, so a test must call CopyOfContent first.
  RunResult WithContent(std::vector<std::string> args) const {
    args.insert(args.begin(), {"--content", (dir_.path() / "content").string()});
    return Gridline(std::move(args));
  }
  fs::path Profile() const { return dir_.path() / "profile.db"; }
  fs::path CopyOfContent() const {
    const fs::path copy = dir_.path() / "content";
    // Call it once per test: without an overwrite option, fs::copy throws when it meets files that
    // are already there.
    fs::copy(DefaultContentDir(), copy, fs::copy_options::recursive);
    return copy;
  }

  TempDir dir_{"gridline-terminal"};
};

TEST_F(TerminalOutputCli, ProfileShowAndGetEscapeAndBoundWhatIsStored) {
  const std::string hugeKey(1 << 20, 'k');
  {
    // The inner block ends the store and its log before the binary opens the same profile file.
    Log log;
    Result<PrefsStore> opened = PrefsStore::Open(Profile(), log);
    ASSERT_TRUE(opened) << opened.error();
    // One value with three concerns: a two-byte letter that must survive, a clear-screen sequence,
    // and a line end that would make the rest look like an error line of its own.
    opened->SetString("myName", "Zo\xc3\xab\x1b[2J\nerror: fake");
    opened->SetInt(hugeKey, 1);
    opened->SetString("title\x1b]0;owned\x07", std::string(1 << 20, 'v'));
    ASSERT_TRUE(opened->Save());
  }
  const RunResult show = Gridline({"profile", "show"});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_TRUE(SafeForTerminal(show.out));
  EXPECT_LT(show.out.size(), 20000u) << "a megabyte key must not widen every row";
  // The letter stays, ESC becomes the four characters \x1b and the line end becomes \n, so the
  // value keeps to its one row.
  EXPECT_THAT(show.out, HasSubstr("\"Zo\xc3\xab\\x1b[2J\\nerror: fake\"\n"));
  EXPECT_THAT(show.out, HasSubstr("kkkk\u2026 (1048576 bytes)  1 (int)\n"));
  EXPECT_THAT(show.out, HasSubstr("title\\x1b]0;owned\\x07  \"vvvv"));
  // The closing quote stands before the ellipsis, so the mark for the cut and the full size, 1 <<
  // 20 = 1048576, can't be taken for part of the value.
  EXPECT_THAT(show.out, HasSubstr("vvvv\"\u2026 (1048576 bytes) (string)\n"));
  // Short keys keep one column: every known row's value starts where cred's does.
  const std::vector<std::string> lines = Lines(show.out);
  std::size_t valueColumn = 0;
  for (const std::string& line : lines) {
    // The cred row, which this test never sets, shows a value that opens with a parenthesis; that
    // marks the column. A missing row leaves 0 and a missing parenthesis gives npos, and the two
    // checks below catch both.
    if (line.starts_with("cred ")) valueColumn = line.find('(');
  }
  ASSERT_GT(valueColumn, 0u) << show.out;
  EXPECT_LE(valueColumn, 42u);
  for (const std::string& line : lines) {
    if (line.starts_with("score ") || line.starts_with("myName ")) {
      // Skips from the first blank after the key to the next non-blank, which is where the value
      // starts. Keys and padding are ASCII here, so byte offsets equal columns.
      EXPECT_EQ(line.find_first_not_of(' ', line.find(' ')), valueColumn) << line;
    }
  }

  const RunResult get = Gridline({"profile", "get", "myName"});
  ASSERT_EQ(get.exitCode, 0) << get.err;
  // Unlike show, get prints the value without quotes, but with the same escapes.
  EXPECT_EQ(get.out, "Zo\xc3\xab\\x1b[2J\\nerror: fake\n");
  const RunResult unknown = Gridline({"profile", "get", "evil\x1b[2J"});
  EXPECT_TRUE(SafeForTerminal(unknown.err));
  EXPECT_THAT(unknown.err, HasSubstr("evil\\x1b[2J"));
}

TEST_F(TerminalOutputCli, ContentNamesAreEscapedAndLinedUpByColumns) {
  const fs::path content = CopyOfContent();
  // The backslashes are doubled so that the file holds JSON escapes. It stays valid JSON, and the
  // control characters only come into being when it is parsed.
  Edit(CarCatalogPath(content), "\"displayName\": \"Sparrow S\"",
       "\"displayName\": \"\\u001b[31mRed\\u0007\"");
  // Z, a two-byte letter, e and a blank take 4 columns in 5 bytes, and the two ideographs 4
  // columns in 6 bytes: 8 columns against 11 bytes. Padding by bytes would shift this row.
  Edit(CarCatalogPath(content), "\"displayName\": \"Comet RS\"",
       "\"displayName\": \"Z\\u00f6e \\u6771\\u4eac\"");  // 6 columns, 10 bytes
  Edit(TrackPath(content, 3), "\"name\": \"Ridge Climb\"",
       "\"name\": \"Ridge\\u001b]0;owned\\u0007\\u6771\"");

  const RunResult cars = WithContent({"cars"});
  ASSERT_EQ(cars.exitCode, 0) << cars.err;
  EXPECT_TRUE(SafeForTerminal(cars.out));
  EXPECT_THAT(cars.out, HasSubstr("\\x1b[31mRed\\x07"));
  const std::vector<std::string> rows = Lines(cars.out);
  ASSERT_GT(rows.size(), 5u);
  for (const std::string& row : rows) {
    if (row.find("Red") != std::string::npos) continue;  // its escapes are wider than the column
    // Measured in columns against the header; size() would differ between rows that line up on the
    // screen.
    EXPECT_EQ(DisplayWidth(row), DisplayWidth(rows[0])) << row;
  }

  const RunResult tracks = WithContent({"tracks"});
  ASSERT_EQ(tracks.exitCode, 0) << tracks.err;
  EXPECT_TRUE(SafeForTerminal(tracks.out));
  EXPECT_THAT(tracks.out, HasSubstr("Ridge\\x1b]0;owned\\x07\xe6\x9d\xb1"));

  // XML allows no control characters at all: the map's title shows them escaped too.
  const RunResult map = WithContent({"track", "map", "3", "-o", "-"});
  ASSERT_EQ(map.exitCode, 0) << map.err;
  EXPECT_TRUE(SafeForTerminal(map.out));
  EXPECT_THAT(map.out, HasSubstr("Ridge\\x1b]0;owned\\x07\xe6\x9d\xb1"));

  const RunResult check = WithContent({"track", "check", "3"});
  // Both streams are joined, so a raw byte in either one fails.
  EXPECT_TRUE(SafeForTerminal(check.out + check.err));
  EXPECT_THAT(check.out, HasSubstr("(Ridge\\x1b]0;owned\\x07\xe6\x9d\xb1)"));
}

TEST_F(TerminalOutputCli, ContentErrorsQuoteTheFileEscapedAndShort) {
  const fs::path content = CopyOfContent();
  const fs::path cars = CarCatalogPath(content);
  // Kept unchanged so that each case breaks the shipped text afresh and no break adds to another.
  const std::string shipped = ReadBytes(cars);
  struct Case {
    std::string from, to, error;
  };
  // The first case is valid JSON with a bad value, the second adds a field whose name is a
  // megabyte long. The third drops the closing quote, so parsing itself fails, and that message
  // must not carry the megabyte either.
  const Case cases[] = {
      {"\"name\": \"Pebble\"", "\"name\": \"Peb\\u001b[2Jble\"",
       "cars[1].name: \"Peb\\x1b[2Jble\" is not a template name"},
      {"\"name\": \"Pebble\"", "\"name\": \"Pebble\", \"" + std::string(1 << 20, 'q') + "\": 1",
       "cars[1]." + std::string(60, 'q') + "\u2026 (1048576 bytes): unknown field (misspelt?)"},
      {"\"name\": \"Pebble\"", "\"name\": \"" + std::string(1 << 20, 'p'),
       "(file): not valid JSON at line"},
  };
  for (const Case& c : cases) {
    std::string text = shipped;
    // If the shipped file no longer holds the text, find gives npos and replace throws, which
    // fails the test instead of running it on an unbroken file.
    text.replace(text.find(c.from), c.from.size(), c.to);
    WriteBytes(cars, text);
    const RunResult run = WithContent({"cars"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(SafeForTerminal(run.err));
    EXPECT_THAT(run.err, HasSubstr(c.error));
    // The failure message is cut as well, so a run that does print a megabyte doesn't flood the
    // test log.
    EXPECT_LT(run.err.size(), 1000u) << run.err.substr(0, 400);
  }
}

}  // namespace
}  // namespace gridline
