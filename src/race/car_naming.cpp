/*
 * Builds the names that cars carry on the grid, on their labels and in the room service, and takes
 * them apart again.
 */
#include "race/car_naming.hpp"

namespace gridline {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

}  // namespace

std::string BaseCarName(std::string_view copyName) {
  // Without the suffix `find` gives npos, and substr then keeps the whole name.
  return std::string(copyName.substr(0, copyName.find(kCloneSuffix)));
}

std::string PlayerCarName(std::string_view baseName) {
  return "0-" + std::string(baseName) + "-player";
}

std::string OpponentCarName(int slot, std::string_view baseName) {
  return std::to_string(slot) + "-" + std::string(baseName) + "-device";
}

// Cuts at the first and last hyphen, so a base name may hold hyphens itself: "3-a-b-device" gives
// "a-b". A name that doesn't fit the pattern comes back unchanged.
std::string BaseNameOfGridCar(std::string_view gridName) {
  const std::size_t first = gridName.find('-');
  const std::size_t last = gridName.rfind('-');
  if (first == std::string_view::npos || last <= first) return std::string(gridName);
  const std::string_view slot = gridName.substr(0, first);
  const std::string_view driver = gridName.substr(last + 1);
  const bool digits =
      !slot.empty() && slot.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digits || (driver != "player" && driver != "device")) return std::string(gridName);
  return std::string(gridName.substr(first + 1, last - first - 1));
}

std::string NameLabel(std::string_view playerName) {
  std::string label = "@";
  // Only A to Z are lowered; other bytes pass through, which keeps UTF-8 names intact.
  for (char c : playerName)
    label += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return label;
}

std::string NetTemplateName(std::string_view templateName) {
  return "Net" + std::string(templateName);
}

std::string TemplateOfNetName(std::string_view netName) {
  constexpr std::string_view kPrefix = "Net";
  // "Net" alone names no template and gives an empty string.
  if (netName.size() <= kPrefix.size() || netName.substr(0, kPrefix.size()) != kPrefix) return {};
  return std::string(netName.substr(kPrefix.size()));
}

}  // namespace gridline
