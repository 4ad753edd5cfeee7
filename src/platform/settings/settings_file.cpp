/*
 * Parses TOML text of limited size into a table and reads single values from it by dotted key.
 * Load passes the file's text to Parse, which keeps the name that prefixes later warnings. The
 * readers share one pattern: an absent key gives the default silently, while an unsuitable value
 * logs a warning and then gives the default.
 */
#include "platform/settings/settings_file.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/files/read_file.hpp"
#include "platform/log/log.hpp"

namespace gridline {

namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

// Stream output keeps limits short in messages: 0.5 prints as "0.5", where std::to_string would
// give "0.500000".
std::string Shown(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

// Keeps the TOML library out of the header. The special members below are defined after this
// struct because unique_ptr needs the complete type to delete it.
struct SettingsFile::Impl {
  toml::table table;
};

SettingsFile::SettingsFile() : impl_(std::make_unique<Impl>()) {}
SettingsFile::~SettingsFile() = default;
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;
SettingsFile& SettingsFile::operator=(SettingsFile&&) noexcept = default;

Result<SettingsFile> SettingsFile::Load(const std::filesystem::path& path) {
  Result<std::string> text = ReadFile(path, kMaxSettingsBytes);
  if (!text) return Fail(path.string() + ": " + text.error());
  return Parse(*text, path.string());
}

Result<SettingsFile> SettingsFile::Parse(std::string_view text, const std::string& name) {
  // Load has already limited its read; this check covers text handed in directly.
  if (text.size() > kMaxSettingsBytes) return Fail(name + ": longer than 64 KB");
  SettingsFile settings;
  settings.name_ = name;
  // The parser reports bad syntax by throwing, which is turned into a failed Result here so that
  // callers handle one kind of error.
  try {
    settings.impl_->table = toml::parse(text, name);
  } catch (const toml::parse_error& e) {
    const auto& at = e.source().begin;
    return Fail(name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                std::string(e.description()));
  }
  return settings;
}

int SettingsFile::Int(std::string_view key, int def, int min, int max, Log& log) const {
  const auto node = std::as_const(impl_->table).at_path(key);
  if (!node) return def;
  const std::optional<std::int64_t> v = node.value_exact<std::int64_t>();
  // value_exact accepts only a TOML integer, so 3.0 is refused. The range is tested in 64 bits
  // before the cast, so 4294967297 cannot slip through as 1.
  if (!v || *v < min || *v > max) {
    log.Warning(name_ + ": " + std::string(key) + " must be a whole number from " +
                std::to_string(min) + " to " + std::to_string(max) + "; keeping " +
                std::to_string(def));
    return def;
  }
  return static_cast<int>(*v);
}

double SettingsFile::Number(std::string_view key, double def, double min, double max,
                            Log& log) const {
  const auto node = std::as_const(impl_->table).at_path(key);
  if (!node) return def;
  const std::optional<double> v = node.value<double>();  // a whole number reads as well
  // TOML allows nan and inf. A nan is neither below min nor above max, so the range tests alone
  // would let it pass.
  if (!v || !std::isfinite(*v) || *v < min || *v > max) {
    log.Warning(name_ + ": " + std::string(key) + " must be a number from " + Shown(min) + " to " +
                Shown(max) + "; keeping " + Shown(def));
    return def;
  }
  return *v;
}

std::string SettingsFile::String(std::string_view key, const std::string& def, std::size_t maxBytes,
                                 Log& log) const {
  const auto node = std::as_const(impl_->table).at_path(key);
  if (!node) return def;
  const std::optional<std::string> v = node.value_exact<std::string>();
  // The limit counts bytes, not characters: "é" in UTF-8 takes two.
  if (!v || v->size() > maxBytes) {
    log.Warning(name_ + ": " + std::string(key) + " must be a text of at most " +
                std::to_string(maxBytes) + " bytes; keeping \"" + def + "\"");
    return def;
  }
  return *v;
}

void SettingsFile::ReportUnknown(std::initializer_list<std::string_view> known, Log& log) const {
  std::vector<std::string> unknown;
  // A lambda cannot name itself, so it receives itself as `self` in order to recurse.
  const auto walk = [&](const auto& self, const toml::table& table,
                        const std::string& prefix) -> void {
    for (const auto& [k, node] : table) {
      const std::string key = prefix + std::string(k.str());
      if (const toml::table* inner = node.as_table()) {
        // Only leaves are compared with `known`: `server` under [online] is checked as
        // "online.server", and the table "online" itself is not reported. An array counts as a
        // leaf.
        self(self, *inner, key + ".");
      } else if (std::find(known.begin(), known.end(), key) == known.end()) {
        unknown.push_back(key);
      }
    }
  };
  walk(walk, impl_->table, "");
  for (const std::string& key : unknown)
    log.Warning(name_ + ": unknown setting " + key + " (ignored)");
}

}  // namespace gridline
