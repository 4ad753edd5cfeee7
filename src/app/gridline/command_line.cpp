/*
 * Words the command line's mistakes and help. Most of it walks the CLI11 command tree: down the
 * chosen subcommands to find where the user was, and up the parents to spell the full command
 * name. Parse errors and leftover words share one path, which first tries to read the leftover as
 * a mistyped command and suggests the nearest name by edit distance. Messages go to stderr, while
 * requested help goes to stdout.
 */
#include "app/gridline/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

#include "app/gridline/exit_codes.hpp"
#include "platform/text/terminal_text.hpp"

namespace gridline {

namespace {

// The deepest command the parse selected.
const CLI::App& Chosen(const CLI::App& app) {
  // Without a filter, get_subcommands() gives the subcommands that were parsed; the first is
  // followed at each level until none is left.
  const CLI::App* at = &app;
  for (;;) {
    std::vector<CLI::App*> chosen = at->get_subcommands();
    if (chosen.empty()) return *at;
    at = chosen.front();
  }
}

// The filter that accepts everything makes CLI11 list the defined subcommands, not just the parsed
// ones.
std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    names.push_back(sub->get_name());
  return names;
}

// Counts the single-character insertions, deletions and replacements between two words, keeping
// one row of the table. `diagonal` saves the previous row's left neighbour before it is
// overwritten. "rcae" to "race" costs 2, as a swap counts as two replacements.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "gridline profile" for the profile command: its name after its parents'.
std::string PathOf(const CLI::App& at) {
  const CLI::App* parent = at.get_parent();
  return parent ? PathOf(*parent) + " " + at.get_name() : at.get_name();
}

void PrintError(const std::string& command, const std::string& message) {
  // The message may quote what was typed, which is outside text like any other.
  std::cerr << command << ": " << EscapeForTerminal(message) << "\nRun '" << command
            << " --help' for usage.\n";
}

// The first leftover as an unknown command of `at`, when it reads like one.
bool ReportUnknownCommand(const CLI::App& at, const std::vector<std::string>& leftovers) {
  // A leading dash marks an option, and a command without subcommands can only have been given a
  // stray argument; both return false so that the caller words the error.
  if (leftovers.empty() || leftovers.front().starts_with('-')) return false;
  const std::vector<std::string> names = CommandNames(at);
  if (names.empty()) return false;
  const std::string& word = leftovers.front();
  std::string message = "unknown command '" + word + "'";
  if (std::string near = ClosestName(word, names); !near.empty())
    message += " (did you mean '" + near + "'?)";
  PrintError(PathOf(at), message);
  return true;
}

}  // namespace

std::string CommandPath(const CLI::App& app) {
  return PathOf(Chosen(app));
}

std::string ClosestName(std::string_view word, const std::vector<std::string>& names) {
  std::string best;
  // Allows 2 edits, or a third of the word's length if that is more: 2 for "rcae", 4 for 12
  // letters. The +1 goes with the strict comparison below, which also lets the first of equally
  // near names win.
  std::size_t bestDistance = std::max<std::size_t>(2, word.size() / 3) + 1;
  for (const std::string& name : names) {
    const std::size_t d = EditDistance(word, name);
    if (d < bestDistance) {
      bestDistance = d;
      best = name;
    }
  }
  return best;
}

void AddHelpCommand(CLI::App& app, std::function<int()>& action) {
  // Shared, as the parser fills it and the action reads it after this function has returned.
  auto topic = std::make_shared<std::vector<std::string>>();
  CLI::App* help = app.add_subcommand("help", "Show the help of a command: gridline help race");
  help->add_option("COMMAND", *topic, "The command, e.g. race or profile set");
  help->callback([&app, &action, topic] {
    action = [&app, topic] {
      const CLI::App* at = &app;
      std::string path = app.get_name();
      // Goes down one level per word, so "profile set" looks for `set` among the subcommands of
      // `profile`; no words leave `at` on the app itself.
      for (const std::string& word : *topic) {
        const CLI::App* next = nullptr;
        for (const CLI::App* sub : at->get_subcommands([](const CLI::App*) { return true; })) {
          if (sub->get_name() == word) next = sub;
        }
        if (!next) {
          ReportUnknownCommand(*at, {word});
          return kExitUsage;
        }
        at = next;
        path += " " + word;
      }
      // help() names the command after the words before it: "gridline profile" + "set".
      std::cout << (at == &app ? app.help() : at->help(path.substr(0, path.rfind(' '))));
      return kExitOk;
    };
  });
}

int ReportParseError(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App& at = Chosen(app);
  // Tried first, because a mistyped command can also surface as a missing subcommand, and naming
  // the typo helps more.
  if (ReportUnknownCommand(at, app.remaining(true))) return kExitUsage;
  std::string message = error.what();
  // CLI11 words its requirement errors for programmers.
  if (message == "A subcommand is required") {
    std::string names;
    for (const std::string& name : CommandNames(at))
      names += (names.empty() ? "" : ", ") + name;
    message = "a subcommand is required (" + names + ")";
  }
  PrintError(CommandPath(app), message);
  return kExitUsage;
}

// Only the first leftover is reported, even when there are several.
int ReportLeftovers(const CLI::App& app) {
  const std::vector<std::string> leftovers = app.remaining(true);
  if (leftovers.empty()) return kExitOk;
  if (ReportUnknownCommand(Chosen(app), leftovers)) return kExitUsage;
  const std::string& first = leftovers.front();
  PrintError(CommandPath(app),
             (first.starts_with('-') ? "unknown option '" : "unexpected argument '") + first + "'");
  return kExitUsage;
}

// The recursion passes on the plain `footer`, not the joined text, so a parent's own footer stays
// with the parent. Call it once, after the commands are added: a second call would append the
// footer again, and later commands would miss it.
void SetFooterEverywhere(CLI::App& app, const std::string& footer) {
  // A command's own footer (a list of names it takes) comes first.
  const std::string own = app.get_footer();
  app.footer(own.empty() ? footer : own + "\n\n" + footer);
  for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
    SetFooterEverywhere(*sub, footer);
}

}  // namespace gridline
