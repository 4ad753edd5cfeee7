/*
 * Takes the garage's language in two steps: parsing just stores the text, and the code is judged
 * when a command asks for it, so a mistake goes to the log.
 */
#include "app/gridline/language_option.hpp"

#include <CLI/CLI.hpp>

#include "platform/locale/system_language.hpp"
#include "platform/log/log.hpp"

namespace gridline {

void AddLanguageOption(CLI::App& command, std::string& lang) {
  command.add_option("--lang", lang,
                     "Language of the garage's texts: en, fr, de, es, it (others read English; "
                     "default: LC_ALL, LC_MESSAGES or LANG)");
}

std::optional<std::string> ChosenLanguage(const std::string& lang, Log& log) {
  const std::string language = lang.empty() ? SystemLanguageFromEnvironment() : lang;
  // A code counts as valid when LanguageOfLocale returns it unchanged; the environment's answer
  // passes the same test.
  if (LanguageOfLocale(language) != language) {
    log.Error("--lang \"" + language + "\": expected a language code such as en, fr or de");
    return std::nullopt;
  }
  return language;
}

}  // namespace gridline
