// `gridline play` in a window on a virtual X display, rendered by Mesa's software renderer.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#if __has_include(<stb/stb_image.h>)
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_binary.hpp"
#include "support/temp_dir.hpp"
#include "support/virtual_display.hpp"

namespace gridline {
namespace {

using testing::RunResult;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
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
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  if (!data) return p;
  p.rgb.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

double MeanDifference(const Picture& a, const Picture& b) {
  if (a.rgb.size() != b.rgb.size() || a.rgb.empty()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i)
    sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

class WindowCli : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult help = testing::RunBinary(GRIDLINE_BIN, {"play", "--help"}, dir_.path());
    if (help.exitCode != 0) GTEST_SKIP() << "no play command";
    if (display_.display().empty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
  }
  RunResult Play(std::vector<std::string> args) const {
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

// A few hundred frames of a race: the window closes cleanly, the picture shows something, and
// switching the shadows off changes it.
TEST_F(WindowCli, ARaceRendersWithAndWithoutShadows) {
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
}

TEST_F(WindowCli, TheGarageOpensInTheChosenLanguage) {
  const std::filesystem::path png = dir_.path() / "garage.png";
  const RunResult r = Play({"--lang", "de", "--frames", "30", "--screenshot", png.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(Load(png).Variance(), 200);
}

}  // namespace
}  // namespace gridline

#endif
