#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/result.hpp"

namespace gridline {

// The environment variable that names the content folder when `--content` is not given.
inline constexpr const char* kContentEnvVar = "GRIDLINE_CONTENT";

// The content folder to read: `option` (`--content DIR`) when given, else `environment`
// (GRIDLINE_CONTENT's value; unset or empty counts as not given), else the first folder beside
// `executable` (the program's own file): the build tree's relative link "content" next to it
// (the build writes one beside every program it makes), then the installed data folder,
// <prefix>/share/gridline/content for <prefix>/bin/gridline. A folder asked for by name that is
// not one is an error, not a reason to look elsewhere; the error names what was tried.
Result<std::filesystem::path> FindContentDir(const std::optional<std::string>& option,
                                             const char* environment,
                                             const std::filesystem::path& executable);

// The folder this program reads when given no `--content`: FindContentDir with this process's
// GRIDLINE_CONTENT and its own path. Empty when there is none.
std::filesystem::path DefaultContentDir();

std::filesystem::path CarCatalogPath(const std::filesystem::path& contentDir);
// content/tracks/trackN.json
std::filesystem::path TrackPath(const std::filesystem::path& contentDir, int number);

}  // namespace gridline
