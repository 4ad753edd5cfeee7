#pragma once

#include <string>
#include <string_view>

namespace gridline {

// The device's interface language as a lower-case ISO 639 code ("fr"), read the way the C
// library picks the language of messages.

// The language of a POSIX locale name: "fr" for "fr_FR.UTF-8" or "fr@euro"; "" for "C",
// "POSIX", an empty name or one that does not start with two or three letters.
std::string LanguageOfLocale(std::string_view locale);

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty names the locale; "en"
// when that locale names no language (or none is set).
std::string SystemLanguageFromEnvironment();

}  // namespace gridline
