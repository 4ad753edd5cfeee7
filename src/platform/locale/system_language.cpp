/*
 * Takes the language from the leading letters of a locale name, and picks that name from the
 * environment.
 */
#include "platform/locale/system_language.hpp"

#include <cstdlib>

namespace gridline {

namespace {

bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string LanguageOfLocale(std::string_view locale) {
  std::size_t n = 0;
  while (n < locale.size() && Letter(locale[n]))
    ++n;
  // After the language only a territory, a code set or a modifier may follow.
  if (n < 2 || n > 3 ||
      (n < locale.size() && locale[n] != '_' && locale[n] != '.' && locale[n] != '@')) {
    return "";
  }
  std::string language(locale.substr(0, n));
  // Setting bit 0x20 lower-cases an ASCII letter ('F' 0x46 becomes 'f' 0x66); only letters get
  // this far.
  for (char& c : language)
    c = static_cast<char>(c | 0x20);
  return language;
}

std::string SystemLanguageFromEnvironment() {
  // The first non-empty variable decides alone: LC_ALL=C gives "en" even if LANG is "fr_FR.UTF-8".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    const std::string language = LanguageOfLocale(value);
    return language.empty() ? "en" : language;
  }
  return "en";
}

}  // namespace gridline
