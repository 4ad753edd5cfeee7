#include "race/car_naming.hpp"

namespace gridline {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

}  // namespace

std::string BaseCarName(std::string_view copyName) {
  return std::string(copyName.substr(0, copyName.find(kCloneSuffix)));
}

std::string PlayerCarName(std::string_view baseName) {
  return "0-" + std::string(baseName) + "-player";
}

std::string OpponentCarName(int slot, std::string_view baseName) {
  return std::to_string(slot) + "-" + std::string(baseName) + "-device";
}

std::string NameLabel(std::string_view playerName) {
  std::string label = "@";
  for (char c : playerName)
    label += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return label;
}

}  // namespace gridline
