/*
 * Finds the content folder and spells the paths of the files in it. An explicit option wins over
 * the environment value, and either one ends the search, whether it succeeds or fails. Only the
 * folders beside the program are tried in turn, and the failure message lists them.
 */
#include "content/content_files.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/files/executable_path.hpp"

namespace gridline {

namespace {

// Empty when `dir` is a folder, else what it is instead.
std::string NotAFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  // With an error code, a failed lookup shows in the status instead of throwing; links are
  // followed, so a link to a folder passes.
  const std::filesystem::file_status status = std::filesystem::status(dir, ec);
  if (std::filesystem::is_directory(status)) return "";
  return std::filesystem::exists(status) ? "not a folder" : "no such folder";
}

// `how` opens the error text, so the message shows whether the option or the variable named the
// folder.
Result<std::filesystem::path> Named(const std::string& how, const std::string& dir) {
  if (std::string problem = NotAFolder(dir); !problem.empty())
    return Fail(how + dir + ": " + problem);
  return std::filesystem::path(dir);
}

// The folders beside the program that may hold its content, in the order they are tried.
std::vector<std::filesystem::path> ContentDirsBeside(const std::filesystem::path& executable) {
  // An empty path would otherwise give the relative "content", which depends on the working
  // directory.
  if (executable.empty()) return {};
  const std::filesystem::path bin = executable.parent_path();
  return {bin / "content", bin.parent_path() / "share" / "gridline" / "content"};
}

}  // namespace

Result<std::filesystem::path> FindContentDir(const std::optional<std::string>& option,
                                             const char* environment,
                                             const std::filesystem::path& executable) {
  if (option) return Named("--content ", *option);
  if (environment && *environment) return Named(std::string(kContentEnvVar) + "=", environment);
  std::string tried;
  for (const std::filesystem::path& dir : ContentDirsBeside(executable)) {
    if (!NotAFolder(dir).empty()) {
      tried += (tried.empty() ? "" : ", ") + dir.string();
      continue;
    }
    // Through the build tree's link, messages name the files where they are.
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(dir, ec);
    // If the link can't be resolved, the unresolved path still serves, as it has just been found
    // to be a folder.
    return ec ? dir : real;
  }
  return Fail(
      "no content folder (cars.json and tracks/): " + std::string(kContentEnvVar) +
      " is not set and " +
      (tried.empty() ? "the program's own path is unknown" : "none of " + tried + " is a folder") +
      "; pass --content DIR");
}

std::filesystem::path DefaultContentDir() {
  Result<std::filesystem::path> found =
      FindContentDir(std::nullopt, std::getenv(kContentEnvVar), ExecutablePath());
  // The reason for a failure is dropped here; call FindContentDir to get the message.
  return found ? *found : std::filesystem::path();
}

std::filesystem::path CarCatalogPath(const std::filesystem::path& contentDir) {
  return contentDir / "cars.json";
}

std::filesystem::path TrackPath(const std::filesystem::path& contentDir, int number) {
  return contentDir / "tracks" / ("track" + std::to_string(number) + ".json");
}

}  // namespace gridline
