// The device language from the locale names in the environment.

#include "platform/locale/system_language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace gridline {
namespace {

// The language is the part before "_", "." or "@", put in lower case, so "IT_it" gives "it". Two
// or three letters pass; "french" is too long and "12_34" has no letters. A hyphen does not end
// the language, so "en-US" gives an empty result, as do "C" and "POSIX".
TEST(SystemLanguage, TheLanguageOfALocaleName) {
  const struct {
    const char* locale;
    const char* language;
  } cases[] = {
      {"fr_FR.UTF-8", "fr"}, {"de", "de"},      {"es@euro", "es"}, {"IT_it", "it"},
      {"pt_BR.utf8", "pt"},  {"fil_PH", "fil"}, {"C", ""},         {"C.UTF-8", ""},
      {"POSIX", ""},         {"", ""},          {"french", ""},    {"12_34", ""},
      {"en-US", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

// Sets the three variables for one case and puts them back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (int i = 0; i < 3; ++i) {
      const char* v = std::getenv(kNames[i]);
      // Copied into a string, since the pointer from getenv may no longer be valid once setenv
      // changes the variable.
      if (v) saved_[i] = v;
    }
  }
  ~LocaleEnvironment() {
    // A variable that was not set before is removed again, not left behind as an empty one.
    for (int i = 0; i < 3; ++i)
      Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void Set(const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

// The first variable that is set and not empty decides alone. With LC_ALL "C" and LANG "fr_FR" the
// answer is "en": the search does not go on to LANG.
TEST(SystemLanguage, LcAllThenLcMessagesThenLangAndEnglishWhenNoneNamesALanguage) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR", "it_IT", "de"},
      {"", "fr_FR", "it_IT", "fr"},  // set but empty counts as unset
      {nullptr, nullptr, "es_ES.UTF-8", "es"},
      {nullptr, nullptr, "ja_JP", "ja"},
      {"C", nullptr, "fr_FR", "en"},  // the C locale names no language: English
      {nullptr, nullptr, nullptr, "en"},
  };
  // Must stand before the first Set, as its constructor saves the values that its destructor
  // restores.
  LocaleEnvironment keep;
  for (const auto& c : cases) {
    LocaleEnvironment::Set("LC_ALL", c.lcAll);
    LocaleEnvironment::Set("LC_MESSAGES", c.lcMessages);
    LocaleEnvironment::Set("LANG", c.lang);
    EXPECT_EQ(SystemLanguageFromEnvironment(), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace gridline
