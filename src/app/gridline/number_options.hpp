#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace gridline {

// Numeric options checked on their text, so a mistake reads "not a number" or "must be 0 to 17"
// instead of a converter's range of doubles, and out-of-range input is refused, never clamped.
CLI::Option* AddIntOption(CLI::App& app, const std::string& name, int& target, int min, int max,
                          const std::string& description);
CLI::Option* AddSeedOption(CLI::App& app, const std::string& name, std::uint64_t& target,
                           const std::string& description);
// --car N for the player's car: the catalogue's size is only known once content/ is read, so any
// int parses here and the command checks the range.
CLI::Option* AddCarOption(CLI::App& app, int& target);
// Finite values only: NaN and infinities are refused like any other out-of-range value.
CLI::Option* AddSecondsOption(CLI::App& app, const std::string& name, float& target, float min,
                              float max, const std::string& description);

// The checks themselves: an empty string when `text` is acceptable, else why not.
std::string CheckIntText(const std::string& text, int min, int max);
std::string CheckSeedText(const std::string& text);
std::string CheckSecondsText(const std::string& text, float min, float max);

}  // namespace gridline
