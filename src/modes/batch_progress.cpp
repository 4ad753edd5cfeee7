#include "modes/batch_progress.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gridline {

namespace {

constexpr std::size_t kSteps = 20;  // plain lines: one every 5%
constexpr int kBarWidth = 30;

}  // namespace

std::string ShortDuration(double seconds) {
  // An estimate from one slow race can be anything: capped where the text stops meaning much.
  constexpr double kMost = 100000.0 * 3600;
  const long long s =
      seconds > 0 && std::isfinite(seconds) ? std::llround(std::min(seconds, kMost)) : 0;
  char buffer[48];
  if (s < 60) {
    std::snprintf(buffer, sizeof buffer, "%llds", s);
  } else if (s < 3600) {
    std::snprintf(buffer, sizeof buffer, "%lldm%02llds", s / 60, s % 60);
  } else {
    std::snprintf(buffer, sizeof buffer, "%lldh%02lldm", s / 3600, s / 60 % 60);
  }
  return buffer;
}

std::string BatchProgress::Update(std::size_t done, double elapsed) {
  if (total_ == 0) return "";
  const double share = static_cast<double>(done) / static_cast<double>(total_);
  // The races take alike on average, so the rest takes as long per race as those done.
  const std::string eta =
      done > 0
          ? ShortDuration(elapsed / static_cast<double>(done) * static_cast<double>(total_ - done))
          : "?";
  char buffer[256];
  if (terminal_) {
    const int filled = static_cast<int>(share * kBarWidth);
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(kBarWidth, '.');
    std::snprintf(buffer, sizeof buffer, "\rbatch [%s] %zu/%zu %3.0f%%  %s elapsed, ETA %s  ",
                  bar.c_str(), done, total_, share * 100, ShortDuration(elapsed).c_str(),
                  eta.c_str());
    return buffer;
  }
  if (done * kSteps < nextStep_ * total_ || done >= total_) return "";
  // The step this count has reached, so a jump over several steps prints one line.
  nextStep_ = done * kSteps / total_ + 1;
  std::snprintf(buffer, sizeof buffer, "batch: %zu of %zu races, ETA %s\n", done, total_,
                eta.c_str());
  return buffer;
}

std::string BatchProgress::Finish(std::size_t failed, double elapsed) const {
  std::string line = terminal_ ? "\r\x1b[K" : "";
  line += "batch: " + std::to_string(total_) + " races in " + ShortDuration(elapsed);
  if (failed > 0) line += " (" + std::to_string(failed) + " failed)";
  return line + "\n";
}

}  // namespace gridline
