/*
 * Loads the content folder and moves the result into shared, read-only ownership, turning a failed
 * load into a logged error and nullptr.
 */
#include "app/gridline/command_content.hpp"

#include "content/content_files.hpp"
#include "platform/log/log.hpp"

namespace gridline {

std::shared_ptr<const GameContent> LoadCommandContent(const std::string& contentDir, Log& log) {
  Result<GameContent> loaded = LoadGameContent(contentDir);
  if (!loaded) {
    log.Error(loaded.error());
    return nullptr;
  }
  return std::make_shared<const GameContent>(std::move(*loaded));
}

}  // namespace gridline
