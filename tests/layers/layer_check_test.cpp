// The build's include rule, run on small trees: what it must refuse, and what it must let be.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"

namespace gridline {
namespace {

using ::testing::HasSubstr;
using testing::RunBinary;
using testing::TempDir;

// Runs the include check as a real cmake process on a small source tree written to disk, once for
// each case in the table at the end. Each case adds one file to a base tree that obeys the rule,
// so a refusal can only come from that file. An empty problem text means the check must exit with
// 0 and write its stamp; otherwise it must fail, name the problem on stderr and leave no stamp.
// Many of the included headers do not exist in the tree, and the passing cases show that the check
// does not mind.
struct LayerCase {
  const char* what;
  const char* file;     // path in the tree
  const char* text;     // its contents
  const char* problem;  // what the check says; empty: the tree passes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayerCase. Without it a failing case would be shown as the raw bytes of its four pointers.
void PrintTo(const LayerCase& c, std::ostream* os) {
  *os << c.what;
}

class LayerCheck : public ::testing::TestWithParam<LayerCase> {};

TEST_P(LayerCheck, RefusesAnIncludeFromAboveAndNothingElse) {
  TempDir dir{"gridline-layers"};
  // The tree gets its own subfolder so that the stamp, written beside it, is not among the files
  // under ROOT.
  const std::filesystem::path root = dir.path() / "tree";
  // A tree that keeps the rule, then the case's file in it.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"src/platform/scene/object.hpp", "#include <vector>\n#include \"platform/math/vec3.hpp\"\n"},
      {"src/race/lap_counter.cpp",
       "#include \"platform/scene/object.hpp\"\n#include \"ai/x.hpp\"\n"},
      {"src/content/track_loader.cpp", "#include \"race/lap_counter.hpp\"\n"},
      {"src/modes/headless_race.cpp", "#include \"content/game_scenes.hpp\"\n"},
      {"src/app/gridline/main.cpp",
       "#include <CLI/CLI.hpp>\n#include \"modes/headless_race.hpp\"\n"},
      {GetParam().file, GetParam().text},
  };
  // The case's file comes last and wins when its path is already in the base tree: the JSON case
  // replaces src/content/track_loader.cpp this way.
  for (const auto& [path, text] : files) {
    // An ofstream does not create missing folders. The stream below is a temporary, closed at the
    // end of its statement, so the text is on disk before cmake starts.
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  const std::filesystem::path stamp = dir.path() / "layers.stamp";
  // In script mode cmake needs the -D definitions before -P, or the script would not see them.
  const testing::RunResult r = RunBinary(
      GRIDLINE_CMAKE,
      {"-DROOT=" + root.string(), "-DSTAMP=" + stamp.string(), "-P", GRIDLINE_LAYER_CHECK},
      dir.path());
  if (std::string(GetParam().problem).empty()) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(stamp));
  } else {
    EXPECT_NE(r.exitCode, 0);
    EXPECT_THAT(r.err, HasSubstr(GetParam().problem));
    EXPECT_FALSE(std::filesystem::exists(stamp)) << "a refused tree must be checked again";
  }
}

// The two private-header cases share one include line and differ only in the including file's
// folder. The src/extras case includes nothing, so only its folder can be refused.
INSTANTIATE_TEST_SUITE_P(
    Trees, LayerCheck,
    ::testing::Values(
        LayerCase{"a tree that keeps the rule", "src/vehicle/car_control.cpp",
                  "#include \"race/car_driver.hpp\"\n#include \"ai/y.hpp\"\n", ""},
        LayerCase{"platform including the game", "src/platform/log/log.cpp",
                  "#include \"race/car_driver.hpp\"\n",
                  "src/platform/log/log.cpp: platform code includes race/"},
        LayerCase{"the game including content", "src/race/car_driver.cpp",
                  "  #  include \"content/sound_bank.hpp\"\n",
                  "src/race/car_driver.cpp: game code includes content/"},
        LayerCase{"content including modes", "src/content/x.cpp", "#include \"modes/y.hpp\"\n",
                  "src/content/x.cpp: content code includes modes/"},
        LayerCase{"modes including the app", "src/modes/x.cpp", "#include \"app/gridline/y.hpp\"\n",
                  "src/modes/x.cpp: modes code includes app/"},
        LayerCase{"a module's private header from outside", "src/platform/vehicle/v.cpp",
                  "#include \"platform/physics/detail/world_impl.hpp\"\n",
                  "a private header of platform/physics/"},
        LayerCase{"its own private header", "src/platform/physics/w.cpp",
                  "#include \"platform/physics/detail/world_impl.hpp\"\n", ""},
        LayerCase{"Bullet outside physics", "src/race/x.cpp",
                  "#include <btBulletDynamicsCommon.h>\n",
                  "src/race/x.cpp: includes <btBulletDynamicsCommon.h>"},
        LayerCase{"SQLite outside prefs", "src/platform/log/x.cpp", "#include <sqlite3.h>\n",
                  "includes <sqlite3.h>"},
        LayerCase{"CLI11 below the app", "src/modes/x.cpp", "#include <CLI/CLI.hpp>\n",
                  "includes <CLI/CLI.hpp>"},
        LayerCase{"JSON outside its adapter", "src/content/track_loader.cpp",
                  "#include <nlohmann/json.hpp>\n", "includes <nlohmann/json.hpp>"},
        LayerCase{"the standard assert", "src/ai/x.cpp", "#include <cassert>\n",
                  "src/ai/x.cpp: includes <cassert>; use GRIDLINE_ASSERT"},
        LayerCase{"a folder of no layer", "src/extras/ads.cpp", "\n",
                  "the folder src/extras/ belongs to no layer"},
        LayerCase{"a platform test reaching into the game", "tests/platform/x_test.cpp",
                  "#include \"../race/race_fixture.hpp\"\n",
                  "tests/platform/x_test.cpp: a platform test includes ../race/race_fixture.hpp"}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, and names must be unique and
      // not empty. "CLI11 below the app" becomes CLI11belowtheapp, so two descriptions must differ
      // in more than spaces or punctuation.
      std::string name;
      // The cast matters because isalnum is undefined for a negative char.
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace gridline
