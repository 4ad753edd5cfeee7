#include "content/content_files.hpp"

#include <fstream>
#include <iterator>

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

std::optional<std::string> ReadTextFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return std::nullopt;
  return text;
}

}  // namespace gridline
