/*
 * Gives numeric options a check that reads the typed text itself and returns the message to show,
 * or an empty string to accept it. The Add functions register an option and pass it, directly or
 * through AddIntOption, to Checked, whose validator runs the matching text check before the
 * library converts the text into the target. The checks first ask whether the whole text is a
 * number, then whether it lies in range, so the two mistakes read differently.
 */
#include "app/gridline/number_options.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <system_error>

namespace gridline {

namespace {

std::string Range(double min, double max) {
  auto text = [](double v) {
    char buffer[32];
    // to_chars gives the shortest text that reads back as the same value, so 86400 appears as
    // 86400, where to_string would add six decimals.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
  };
  return "must be " + text(min) + " to " + text(max);
}

CLI::Option* Checked(CLI::Option* option, const std::string& typeName,
                     std::function<std::string(std::string&)> check) {
  return option->type_name(typeName)->check(CLI::Validator(std::move(check), "", typeName));
}

}  // namespace

std::string CheckIntText(const std::string& text, int min, int max) {
  long long value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An overflowing run of digits is still consumed to its end, so 99999999999999999999 gets past
  // this test and is refused as out of range below; 12x stops at the x and is not a number.
  if (text.empty() || end != text.data() + text.size()) {
    return "\"" + text + "\" is not a number";
  }
  if (ec != std::errc() || value < min || value > max) return Range(min, max);
  return "";
}

std::string CheckSeedText(const std::string& text) {
  std::uint64_t value = 0;
  // from_chars takes no sign, so "-3" is refused here rather than wrapped around.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = !text.empty() && end == text.data() + text.size();
  // Nothing of -3 is consumed, yet it gets the range message below; 3x gets this one.
  if (!whole && !text.starts_with('-')) return "\"" + text + "\" is not a number";
  if (!whole || ec != std::errc()) {
    return "must be 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max());
  }
  return "";
}

std::string CheckSecondsText(const std::string& text, float min, float max) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (text.empty() || end != begin + text.size()) return "\"" + text + "\" is not a number";
  // NaN compares false with both bounds and would pass without the isfinite test.
  if (!std::isfinite(value) || value < min || value > max) {
    return Range(static_cast<double>(min), static_cast<double>(max));
  }
  return "";
}

CLI::Option* AddIntOption(CLI::App& app, const std::string& name, int& target, int min, int max,
                          const std::string& description) {
  return Checked(app.add_option(name, target, description), "INT",
                 [min, max](std::string& text) { return CheckIntText(text, min, max); });
}

CLI::Option* AddSeedOption(CLI::App& app, const std::string& name, std::uint64_t& target,
                           const std::string& description) {
  return Checked(app.add_option(name, target, description), "UINT64",
                 [](std::string& text) { return CheckSeedText(text); });
}

CLI::Option* AddCarOption(CLI::App& app, int& target) {
  return AddIntOption(app, "--car", target, std::numeric_limits<int>::min(),
                      std::numeric_limits<int>::max(),
                      "Car index of the player's car (default: the profile's \"index\")");
}

CLI::Option* AddSecondsOption(CLI::App& app, const std::string& name, float& target, float min,
                              float max, const std::string& description) {
  return Checked(app.add_option(name, target, description), "SECONDS",
                 [min, max](std::string& text) { return CheckSecondsText(text, min, max); });
}

}  // namespace gridline
