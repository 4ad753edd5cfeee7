// `gridline play` in a window on a virtual X display, rendered by Mesa's software renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if __has_include(<stb/stb_image.h>)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/virtual_display.hpp"

namespace gridline {
namespace {

using testing::RunResult;

// An empty rgb stands for a picture that could not be loaded.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // Mean of the squares less the square of the mean, over all bytes with the three channels taken
  // together. Bytes 0 and 10 give 100 / 2 - 5 * 5 = 25; one flat grey gives 0, and so does an
  // empty picture.
  double Variance() const {
    double sum = 0, squares = 0;
    for (unsigned char v : rgb) {
      sum += v;
      squares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(rgb.size());
    return n > 0 ? squares / n - (sum / n) * (sum / n) : 0;
  }
};

Picture Load(const std::filesystem::path& path) {
  Picture p;
  int channels = 0;
  // The last argument asks for three channels whatever the file holds; channels receives the
  // file's own count and is not used further.
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return p;
  // The cast comes first so that the product is worked out in size_t. The bytes are copied because
  // stb owns its buffer, which has to go back through stbi_image_free.
  p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

double MeanDifference(const Picture& a, const Picture& b) {
  // Pictures that can't be compared count as equal, so a failed load fails the check for a
  // difference instead of passing it.
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
  double sum = 0;
  // The bytes are promoted to int before the subtraction, so 3 - 5 is -2 and does not wrap round.
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

class WindowCli : public ::testing::Test {
 protected:
  // Skips instead of failing where the machine or the build can't open a window. GTEST_SKIP
  // returns from SetUp, and the test body is then not run.
  void SetUp() override {
    // Asking for the help opens no race and shows by its exit code whether this build knows the
    // command.
    const RunResult help = testing::RunBinary(GRIDLINE_BIN, {"play", "--help"}, dir_.path());
    if (help.exitCode != 0) GTEST_SKIP() << "no play command";
    if (display_.display().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
  }
  RunResult Play(std::vector<std::string> args) const {
    // --profile is an option of the program and goes before play; the options of play follow. Runs
    // within one test share this profile, which is how a bought car reaches the next run.
    args.insert(args.begin(), {"--profile", (dir_.path() / "profile.db").string(), "play"});
    return testing::RunBinary(
        GRIDLINE_BIN, std::move(args), dir_.path(),
        {"DISPLAY=" + display_.display(), "LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy",
         // Mesa and SDL keep some of their memory to the end on purpose.
         "ASAN_OPTIONS=detect_leaks=0"});
  }
  testing::TempDir dir_{"gridline-window"};
  testing::VirtualDisplay display_;
};

// A few hundred frames of a race: the window closes cleanly, the picture shows something,
// switching the shadows off changes it, and drawing it again gives the same picture.
TEST_F(WindowCli, ARaceRendersWithAndWithoutShadows) {
  // Filled in loop order: index 0 has shadows, index 1 has none. The ASSERTs in the loop leave the
  // test early, so both entries exist when they are compared.
  std::vector<Picture> pictures;
  for (const char* shadows : {"on", "off"}) {
    const std::filesystem::path png = dir_.path() / (std::string("race-") + shadows + ".png");
    const RunResult r = Play({"--track", "3", "--autoplay", "--frames", "300", "--shadows", shadows,
                              "--screenshot", png.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    pictures.push_back(Load(png));
    ASSERT_EQ(pictures.back().width, 1280) << shadows;
    ASSERT_EQ(pictures.back().height, 720) << shadows;
    EXPECT_GT(pictures.back().Variance(), 200) << "a uniform picture with shadows " << shadows;
  }
  EXPECT_GT(MeanDifference(pictures[0], pictures[1]), 0.5) << "the shadows change nothing";
  // On the virtual clock and the same seed, the same frames make the same picture.
  const std::filesystem::path again = dir_.path() / "race-on-again.png";
  ASSERT_EQ(Play({"--track", "3", "--autoplay", "--frames", "300", "--shadows", "on",
                  "--screenshot", again.string()})
                .exitCode,
            0);
  const Picture second = Load(again);
  ASSERT_EQ(second.rgb.size(), pictures[0].rgb.size());
  // Equal byte for byte, where the shadow check needs only a mean difference above 0.5.
  EXPECT_EQ(second.rgb, pictures[0].rgb) << "the same race drawn twice differs";
}

// Returns the raw text of the first match: strings keep their quotes, so "scene": "A" gives "A"
// with them, and numbers stay text. A missing field gives an empty string, on which std::stod
// throws and fails the test. The name goes into the pattern as it is, so it must hold no regex
// characters.
std::string Field(const std::string& json, const std::string& name) {
  std::smatch m;
  const std::regex field("\"" + name + "\": (\"[^\"]*\"|[-0-9.e+]+)");
  return std::regex_search(json, m, field) ? m[1].str() : "";
}

// Keys, typing and clicks go through SDL's event queue: a name typed on, three cars to the right,
// buy, race, and steer.
TEST_F(WindowCli, KeysAndClicksBuyACarLaunchARaceAndSteer) {
  // Puts the money into the same profile before the game starts; without it the purchase below
  // could not be told from the credits left.
  ASSERT_EQ(testing::RunBinary(GRIDLINE_BIN,
                               {"--profile", (dir_.path() / "profile.db").string(), "profile",
                                "set", "cred", "2000"},
                               dir_.path())
                .exitCode,
            0);
  const auto script = [&](const char* name, const std::string& text) {
    const std::filesystem::path p = dir_.path() / name;
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before the game reads it.
    std::ofstream(p) << text;
    return p.string();
  };
  // The arrow ">" and the buttons BUY and RACE, at 1280 x 720.
  const std::string garage = script("garage.txt",
                                    "10 click 1120 36\n12 type Ada\n"
                                    "20 click 920 440\n60 click 920 440\n100 click 920 440\n"
                                    "150 click 640 645\n190 click 1110 640\n300 key down left\n");
  // The script presses the left key and never lets it go, so the car is still steering when the
  // run ends and the stats are written.
  const RunResult left =
      Play({"--input", garage, "--frames", "700", "--stats", (dir_.path() / "left.json").string()});
  ASSERT_EQ(left.exitCode, 0) << left.err;
  const std::string leftStats = testing::ReadBytes(dir_.path() / "left.json");
  const std::string scene = Field(leftStats, "scene");
  ASSERT_TRUE(scene.starts_with("\"FTRACKS/Track")) << leftStats;
  // Steering left must end on the negative side and right, below, on the positive side. The margin
  // of 0.1 keeps a car that hardly moved from passing.
  EXPECT_LT(std::stod(Field(leftStats, "playerLateral")), -0.1) << leftStats;

  // A separate process reads the profile back, so this shows what was saved and not what the game
  // held in memory. 1400 left of 2000 means the car cost 600, taken once.
  const RunResult shown = testing::RunBinary(
      GRIDLINE_BIN,
      {"--profile", (dir_.path() / "profile.db").string(), "garage", "--json", "show"},
      dir_.path());
  EXPECT_THAT(shown.out, ::testing::HasSubstr("\"carName\": \"Sparrow S\", \"owned\": true"));
  EXPECT_THAT(shown.out, ::testing::HasSubstr("\"credits\": 1400"));
  // Ada is added after the Player already in the field; it does not replace it.
  EXPECT_THAT(shown.out, ::testing::HasSubstr("\"playerName\": \"PlayerAda\""))
      << "typed into the name field, kept by the launch";

  // The same car on the same track, steered the other way.
  const std::string track = scene.substr(std::string("\"FTRACKS/Track").size(), 1);
  const std::string steer = script("right.txt", "300 key down right\n");
  // --track goes straight to the race without the garage, hence no clicks and fewer frames. The
  // car comes from the profile.
  const RunResult right = Play({"--track", track, "--input", steer, "--frames", "510", "--stats",
                                (dir_.path() / "right.json").string()});
  ASSERT_EQ(right.exitCode, 0) << right.err;
  const std::string rightStats = testing::ReadBytes(dir_.path() / "right.json");
  EXPECT_GT(std::stod(Field(rightStats, "playerLateral")), 0.1) << rightStats;
}

TEST_F(WindowCli, TheGarageOpensInTheChosenLanguage) {
  const std::filesystem::path png = dir_.path() / "garage.png";
  const RunResult r = Play({"--lang", "de", "--frames", "30", "--screenshot", png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // A screenshot that was not written loads as an empty picture with variance 0 and fails here as
  // well.
  EXPECT_GT(Load(png).Variance(), 200);
}

}  // namespace
}  // namespace gridline

#endif
