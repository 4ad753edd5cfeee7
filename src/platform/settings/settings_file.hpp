#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/result.hpp"

namespace gridline {

class Log;

// The deployment settings a run reads (a TOML file): values by dotted key ("online.server"),
// each with the built-in default it falls back to. A value of the wrong kind or out of range is
// reported with its key and the default kept; a key the program does not know is reported too.
class SettingsFile {
 public:
  // No file: every value is its default.
  SettingsFile();
  ~SettingsFile();
  SettingsFile(SettingsFile&&) noexcept;
  SettingsFile& operator=(SettingsFile&&) noexcept;

  // A regular file of at most 64 KB in TOML; a parse error names the file, line and column.
  static Result<SettingsFile> Load(const std::filesystem::path& path);
  // The same from text already read; `name` stands for the file in messages.
  static Result<SettingsFile> Parse(std::string_view text, const std::string& name);

  int Int(std::string_view key, int def, int min, int max, Log& log) const;
  double Number(std::string_view key, double def, double min, double max, Log& log) const;
  std::string String(std::string_view key, const std::string& def, std::size_t maxBytes,
                     Log& log) const;
  // Reports every key of the file outside `known` (full dotted keys), once.
  void ReportUnknown(std::initializer_list<std::string_view> known, Log& log) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;  // the file, for messages
};

}  // namespace gridline
