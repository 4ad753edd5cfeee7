#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class ParseError;
}  // namespace CLI

namespace gridline {

// How gridline talks about its own command line, in the style of git-like tools: every mistake is
// one line "gridline: COMMAND: what is wrong", followed by where to read more.

// "gridline race", "gridline profile set": the command the parse chose.
std::string CommandPath(const CLI::App& app);
// `gridline help [COMMAND...]` prints that command's help.
void AddHelpCommand(CLI::App& app, std::function<int()>& action);
// Prints a parse error in the shared style; returns the exit code for it.
int ReportParseError(const CLI::App& app, const CLI::ParseError& error);
// Words and options no command took: an unknown command (with the closest name when one is
// near) or an unexpected argument. kExitOk when there were none.
int ReportLeftovers(const CLI::App& app);
// Gives every command below `app` the same help footer, after any footer of its own.
void SetFooterEverywhere(CLI::App& app, const std::string& footer);

// The closest of `names` to `word` when it is near enough to be a typo, else empty.
std::string ClosestName(std::string_view word, const std::vector<std::string>& names);

}  // namespace gridline
