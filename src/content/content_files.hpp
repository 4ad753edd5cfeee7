#pragma once

#include <filesystem>

namespace gridline {

// The shipped content folder (set by the build); `gridline --content DIR` picks another.
std::filesystem::path DefaultContentDir();

std::filesystem::path CarCatalogPath(const std::filesystem::path& contentDir);
// content/tracks/trackN.json
std::filesystem::path TrackPath(const std::filesystem::path& contentDir, int number);

}  // namespace gridline
