#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace gridline {

// The shipped content folder (set by the build); `gridline --content DIR` picks another.
std::filesystem::path DefaultContentDir();

std::filesystem::path CarCatalogPath(const std::filesystem::path& contentDir);
// content/tracks/trackN.json
std::filesystem::path TrackPath(const std::filesystem::path& contentDir, int number);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

}  // namespace gridline
