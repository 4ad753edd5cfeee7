#include "content/content_files.hpp"

#include <string>

namespace gridline {

std::filesystem::path DefaultContentDir() {
  return GRIDLINE_CONTENT_DIR;
}

std::filesystem::path CarCatalogPath(const std::filesystem::path& contentDir) {
  return contentDir / "cars.json";
}

std::filesystem::path TrackPath(const std::filesystem::path& contentDir, int number) {
  return contentDir / "tracks" / ("track" + std::to_string(number) + ".json");
}

}  // namespace gridline
