#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace gridline {

class Log;

// `--lang CODE` for the commands that show the garage's texts.
void AddLanguageOption(CLI::App& command, std::string& lang);

// `lang`, or the device's (LC_ALL, LC_MESSAGES, LANG) when empty; nothing after logging why
// when it is not a language code.
std::optional<std::string> ChosenLanguage(const std::string& lang, Log& log);

}  // namespace gridline
